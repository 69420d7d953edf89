#pragma once

class QLineEdit;

namespace orv {

/// Selects the whole text of a field; an empty field is left as it is.
void selectAll(QLineEdit* field);

/// Makes a click into the field select its whole value, as number fields do.
void selectAllOnClick(QLineEdit* field);

} // namespace orv
