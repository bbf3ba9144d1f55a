#pragma once
// The system beep. The program beeps through this layer only; tests count the beeps.
namespace notarion {

class BeepSink {
public:
    virtual ~BeepSink() = default;
    virtual void Beep() = 0;
};

// Sounds the system beep on the sink in use (silent when none is installed).
void SystemBeep();
// Sink used in place of the default; nullptr restores the default.
void SetBeepSink(BeepSink* sink);
// The sink used when none is set: the application installs its Qt beep here.
void SetDefaultBeepSink(BeepSink* sink);

// Test double: counts the beeps.
class RecordingBeep : public BeepSink {
public:
    void Beep() override { ++count; }
    int count = 0;
};

// Installs a recording double for the lifetime of the object.
class ScopedBeepRecorder {
public:
    ScopedBeepRecorder() { SetBeepSink(&recorder); }
    ~ScopedBeepRecorder() { SetBeepSink(nullptr); }
    ScopedBeepRecorder(const ScopedBeepRecorder&) = delete;
    ScopedBeepRecorder& operator=(const ScopedBeepRecorder&) = delete;
    RecordingBeep recorder;
};

}  // namespace notarion
