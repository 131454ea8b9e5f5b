#pragma once

class QString;

// Settles what Qt reads from the process's environment when it starts; called before the
// QApplication is made.
void prepareProcess();

// Puts back what prepareProcess() changed, once the QApplication is made: programs started
// from here, the desktop's opener and the browser it starts, get the user's own environment.
// The locale the application took stays the process's.
void restoreEnvironment();

// Loads Qt's own Chinese texts (message-box buttons, edit boxes' context menus) from
// `directory`, whatever the user's locale: the whole interface is Chinese. False when the
// catalogue is not there; Qt's English texts then stay.
bool loadToolkitTexts(const QString& directory);
