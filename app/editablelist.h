#pragma once

class QComboBox;

namespace EditableList {

// Makes `combo` editable as QComboBox::setEditable(true) does, with Qt's own completer (inline,
// ignoring case), but leaves the pop-up list and the completer's model until first needed: the
// list when it first opens, the model when the field is first entered or typed into. setEditable
// builds the list's window, view and delegate at once, for a non-editable list's look, then changes
// them; made on first use they have the editable look from the start, as the open list shows. A
// completer reads its model only as keys arrive. For a list not yet shown.
void make(QComboBox *combo);

} // namespace EditableList
