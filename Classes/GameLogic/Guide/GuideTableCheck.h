// The guide tables held against the code and the window layouts: every guide step and dialogue
// line that the screens can start is in the tables, every NextStep and chained line leads to a row,
// and every hole names a widget of its window's layout. Each fault is one log line. Main thread.
#pragma once

#include <string>
#include <vector>

namespace GuideTableCheck {

// The faults found, one text each (also logged); empty when the tables fit the code and layouts.
// Needs the loaded guide, dialogue and battle report tables and the resource catalogue the layouts
// are read through; a missing table is itself a fault.
std::vector<std::string> Run();

} // namespace GuideTableCheck
