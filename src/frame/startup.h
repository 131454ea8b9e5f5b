#pragma once

class QString;

// Loads Qt's own Chinese texts (message-box buttons, edit boxes' context menus) from
// `directory`, whatever the user's locale: the whole interface is Chinese. False when the
// catalogue is not there; Qt's English texts then stay.
bool loadToolkitTexts(const QString& directory);
