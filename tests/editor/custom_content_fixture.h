/*
 * Builds text-entry elements out of typed parts and opens the custom-content editor on them in a
 * real, active window. A test makes parts with the free helpers, wraps them with entryElement,
 * hands the element to open and calls focus before it types. All editors of a test share one fake
 * host, whose public fields are both the answers it gives and the record of what it was asked. The
 * text measurer is static state, so it is installed before the window exists and removed only
 * after the window is gone.
 */
#pragma once

#include "base/screen_utils.h"
#include "editor/custom_content_host.h"
#include "editor/el_custom_content.h"
#include "editor/entry_text_field.h"
#include "editor/typed_text_span.h"
#include "model/el_barcode_style.h"
#include "model/el_table_cell_style.h"
#include "model/el_text_style.h"
#include "render/render_text_measurer.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orv::test {

/// Records what the editor asks of its page.
class FakeContentHost : public CustomContentHost
{
public:
    QStringList toasts;
    bool quoted = false;
    bool shortcutsEnabled = true;
    int shortcutChanges = 0;
    QString quoteText = QStringLiteral("Lot 7");

    void showErrorToast(const QString& key) override { toasts << key; }

    [[nodiscard]] bool isByQuote(const ElData&) const override { return quoted; }

    [[nodiscard]] QString quotedText(const CustomData& part) const override
    {
        // The content "0000" stands for a quote with no text, so one element can mix parts that
        // resolve with one that does not.
        return part.content == u"0000" ? QString() : quoteText;
    }

    void setShortcutsEnabled(bool enabled) override
    {
        shortcutsEnabled = enabled;
        // Counts calls, not changes of value: enabling twice in a row adds two.
        ++shortcutChanges;
    }
};

inline CustomData makePart(int from, const QString& content, qint64 id)
{
    CustomData part;
    part.from = from;
    part.content = content;
    part.id = id;
    return part;
}

inline CustomData fixed(const QString& text, qint64 id = 1)
{
    return makePart(CustomData::kFixedText, text, id);
}

inline CustomData serial(const QString& start, qint64 id)
{
    return makePart(CustomData::kSerial, start, id);
}

/// A text-entry element of the given style showing `parts`, 300 pixels wide.
inline ElDataPtr entryElement(std::vector<CustomData> parts, std::shared_ptr<ElStyle> style = nullptr)
{
    // A call without a style gets a fresh ElTextStyle, so two elements never share one by
    // accident.
    if (!style)
        style = std::make_shared<ElTextStyle>();
    auto content = std::make_shared<ElContent>(Content(QString(), std::move(parts)));
    auto frame = std::make_shared<ElFrame>();
    frame->size = QSizeF(300, 60);
    return std::make_shared<ElData>(
            77, ElementType::TextEntry, std::make_shared<ElState>(), frame, content, std::move(style));
}

/// One shown window holding editors; text measures from the renderer at one pixel per dot.
class CustomContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RenderTextMeasurer::install();
        ScreenUtils::init1MM(8, 1);
        window = std::make_unique<QWidget>();
        window->resize(640, 400);
        window->show();
        window->activateWindow();
        // Keyboard focus needs an active window, so a test does not start until this one is.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        TextMeasurer::install(nullptr);
    }

    // The returned pointer belongs to the parent widget, which is the fixture's window unless the
    // test passes another.
    ElCustomContent* open(const ElDataPtr& element, bool severalColumns = false, QWidget* parent = nullptr)
    {
        auto* editor =
                new ElCustomContent(element, 1.0, 5, severalColumns, host, parent ? parent : window.get());
        editor->setGeometry(10, 10, 320, 160);
        editor->show();
        return editor;
    }

    /// Waits for the editor's delayed focus step.
    static void focus(ElCustomContent* editor)
    {
        // Polls with the event loop running, so the delayed step can fire, and returns as soon as
        // the field has focus.
        QTRY_VERIFY_WITH_TIMEOUT(editor->field()->hasFocus(), 2000);
    }

    static QString shown(ElCustomContent* editor)
    {
        const QTextDocument* document = editor->field()->document();
        // The count includes the document's closing paragraph separator: "AB" counts 3 and is read
        // from 0 to 2, an empty document counts 1 and gives an empty range.
        return TypedTextSpan::plainText(document, 0, document->characterCount() - 1);
    }

    /// The element's current parts as (kind, content) pairs.
    static std::vector<std::pair<int, QString>> partsOf(const ElData& element)
    {
        std::vector<std::pair<int, QString>> result;
        // A part without a kind is reported as kind 0.
        for (const CustomData& part : *element.content->current->list)
            result.emplace_back(part.from.value_or(0), part.content);
        return result;
    }

    QPoint inWindow(QWidget* widget, QPoint at) const { return widget->mapTo(window.get(), at); }

    // Declared before the window so that it is destroyed after it, since the editors inside are
    // built with this host.
    FakeContentHost host;
    std::unique_ptr<QWidget> window;
};

} // namespace orv::test
