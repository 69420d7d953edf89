#pragma once

#include "shell/j_state.h"

class QPlainTextEdit;

namespace orv {

/// The user agreement or the privacy statement, in Chinese when the language setting is Chinese and in
/// English otherwise, in a scrolling read-only text.
class PrivacyPage : public JState
{
    Q_OBJECT
public:
    explicit PrivacyPage(bool isPrivacy, QWidget* parent = nullptr);

    [[nodiscard]] bool isPrivacy() const { return m_isPrivacy; }

    /// Opens the text in a page dialog over `context`, titled with its link text, with a clear barrier.
    static void open(QWidget* context, bool isPrivacy);

    /// The resource the page reads for a language setting ("system", "zh_CN", "en").
    [[nodiscard]] static QString textResource(bool isPrivacy, const QString& languageSetting);

private:
    void load();

    bool m_isPrivacy;
    QPlainTextEdit* m_text;
};

} // namespace orv
