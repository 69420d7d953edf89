/*
 * Keeps one process-wide set of checks in a function-local static, which the setter replaces
 * whole.
 */
#include "model/code_checks.h"

namespace orv {
namespace {

CodeChecks& slot()
{
    static CodeChecks checks;
    return checks;
}

} // namespace

void setCodeChecks(CodeChecks checks)
{
    slot() = std::move(checks);
}

const CodeChecks& codeChecks()
{
    return slot();
}

} // namespace orv
