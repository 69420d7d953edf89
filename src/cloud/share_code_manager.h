#pragma once

#include "cloud/net_template.h"
#include "model/template_set.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

/// Share codes: the history of the codes this installation created (kept under "KEY_SHARE_CODE_HISTORY",
/// so pasting one's own code can be refused), reading a code out of a pasted share text, and the local
/// copy a user keeps of what they shared. The pop-up that shows a new code lives with the library pages.
namespace orv::ShareCodeManager {

/// A code is 32 UTF-16 code units between two printer signs (U+1F5A8, two code units each).
inline constexpr int kCodeLength = 32;

/// The printer sign a share text wraps its code in.
[[nodiscard]] QString printerSign();

/// Loads the stored history; the start step calls it once. Replaces what was loaded before.
void init();

/// The codes created here, oldest first, without duplicates.
[[nodiscard]] const QStringList& history();

/// Adds a new code to the history and stores the whole history; a code already there changes nothing.
void setShareCode(const QString& code);

/// Empties the history in memory only; tests start a fresh run with it.
void resetForTests();

enum class Extraction
{
    Code,
    /// No printer sign, one, or not exactly a code's length between the first and the last.
    Malformed,
    /// A code of this installation's own history.
    OwnCode,
};

struct ExtractedCode
{
    Extraction kind = Extraction::Malformed;
    QString code;
};

/// The code between the first and the last printer sign of a pasted text, whatever stands around them.
[[nodiscard]] ExtractedCode extractCode(const QString& text);

/// The code in the service's reply to a share: a text, or a number written as text. Absent for null,
/// an empty text or anything else.
[[nodiscard]] std::optional<QString> codeFromReply(const nlohmann::ordered_json& data);

/// Keeps `set` in the shared catalogue as shared from me, its update time now, and fires
/// `ShareTemplateEvent` once it is stored. `done` (optional) hears whether it was stored.
void saveSharedFromMe(TemplateSet set, std::function<void(bool saved)> done = {});

/// Downloads the shared cloud template into a new local set and keeps it as shared from me. A failed
/// download keeps nothing and fires nothing; `done` (optional) hears whether a copy was kept.
void keepSharedCopy(const NetTemplate& netTemplate, std::function<void(bool kept)> done = {});

} // namespace orv::ShareCodeManager
