// Counts of what the program holds, so tests can prove that every frame and every dialog
// gives back what it took. Each runtime keeps its own (Runtime::accounting()).
#pragma once

namespace host {

struct Accounting {
    int windows = 0;          // live windows
    int device_contexts = 0;  // DCs between GetDC/BeginPaint and their release
    int gdi_objects = 0;      // brushes, pens and other objects made and not yet deleted (stock objects aside)
    int proc_instances = 0;   // MakeProcInstance results not yet freed
    int timers = 0;           // running timers
};

}  // namespace host
