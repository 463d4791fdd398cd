#pragma once

class QComboBox;

// Makes an editable list box's current entry the one its text names, or none
// while its text names no entry, so that Up and Down, the wheel and the opened
// list go on from what the box shows: from a text that names no entry, Down picks
// the first entry. QComboBox itself keeps the entry last picked while the text is
// edited. The box's text is left as it is.
void makeListFollowText(QComboBox* box);
