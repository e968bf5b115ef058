#pragma once

namespace tarvik {

class PanelWindow;
class Prompts;

// The panel's start-up, before it is first shown: makes the panel's files folder when it is
// missing, takes the start character, access codes and player settings from the access-code
// file there (or the fallbacks when there is none), then the output button captions from the
// button-label file if there is one.
// Every step that fails is reported ("Fehler im Modul Form-Load " and the number) and the
// start-up goes on with the next.
void loadPanel(PanelWindow &panel, Prompts &prompts);

} // namespace tarvik
