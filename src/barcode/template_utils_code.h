#pragma once

#include <QString>

// Whether a content suits a code type, before it reaches the encoder. Coarser than the encoders: a content
// that passes may still be refused when drawn.
namespace orv::TemplateUtils {

/// Digits only, the empty text included.
[[nodiscard]] bool checkUpcA(const QString& text);
[[nodiscard]] bool checkCode39(const QString& text);
[[nodiscard]] bool checkCodeBar(const QString& text);
[[nodiscard]] bool checkRm4scc(const QString& text);

/// True when one of the allowed code sets, tried A, B, C, takes the whole text.
[[nodiscard]] bool checkCode128(const QString& text, bool allowA, bool allowB, bool allowC);
/// The characters code set A encodes as themselves: U+0000 to U+005F.
[[nodiscard]] bool checkCode128A(const QString& text);
/// The characters code set B encodes as themselves: U+0020 to U+007F.
[[nodiscard]] bool checkCode128B(const QString& text);
/// An even number of digits.
[[nodiscard]] bool checkCode128C(const QString& text);

/// True when a character lies in U+4E00 to U+9FA5.
[[nodiscard]] bool isContainChinese(const QString& text);

/// True for n - 1 characters, or n whose last is the check digit of the others.
[[nodiscard]] bool checkLength(const QString& text, int n);
[[nodiscard]] QString checkSumModulo10(const QString& digits);
[[nodiscard]] bool checkUPCE(const QString& text);
/// The UPC-A number of a UPC-E number, or the empty text when it cannot be expanded.
[[nodiscard]] QString upceToUpca(const QString& text);

} // namespace orv::TemplateUtils
