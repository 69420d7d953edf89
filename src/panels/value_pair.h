#pragma once

#include <QString>

namespace orv {

/// One entry of an option list: its label (a text or an icon path) and the value it stands for. Two
/// entries are equal when their values are; the label plays no part.
template <typename T>
struct ValuePair
{
    QString label;
    T value{};

    friend bool operator==(const ValuePair& a, const ValuePair& b) { return a.value == b.value; }
};

/// The two step buttons of the spin boxes.
enum class DoAction
{
    Add,
    Minus,
};

} // namespace orv
