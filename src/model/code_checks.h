#pragma once

#include <QString>

#include <functional>

namespace orv {

class ElQRCodeStyle;

/// The content checks per code type that the code styles and `TemplateUtils::updateCodeType` consult.
/// The symbol layer installs its checks at start-up; until then every check passes.
struct CodeChecks
{
    std::function<bool(const QString&)> checkUpcA;
    std::function<bool(const QString&)> checkUPCE;
    std::function<bool(const QString&, int)> checkLength;
    std::function<bool(const QString&, bool, bool, bool)> checkCode128;
    std::function<bool(const QString&)> checkCode39;
    std::function<bool(const QString&)> checkCodeBar;
    std::function<bool(const QString&)> checkRm4scc;
    std::function<bool(const QString&)> isContainChinese;
    /// Whether the style's QR symbology with its fixed version holds the text.
    std::function<bool(const QString&, ElQRCodeStyle&)> qrHolds;
};

void setCodeChecks(CodeChecks checks);
[[nodiscard]] const CodeChecks& codeChecks();

} // namespace orv
