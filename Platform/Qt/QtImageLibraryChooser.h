#pragma once
// The photo library of this machine: a file chooser of pictures (JPEG, PNG)
// opening in the user's Pictures folder (the home folder when there is none).
// UIApplicationMain makes it the image picker's library chooser.

class QWidget;

// Opens the chooser over the parent (window-modal, not blocking): the answer
// is the chosen file's path, or nothing when the user closes it.
void installQtImageLibraryChooser(QWidget* parent);
