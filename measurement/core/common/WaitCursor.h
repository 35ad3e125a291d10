#pragma once
// The application-starting cursor (arrow with hourglass) shown over long work such as a
// folder scan. The core only says when; the main window supplies the cursor itself through
// AppCursor. Without a window (tests, automatic mode) nothing is shown.

namespace measurement {

enum class CursorShape { Default, AppStarting };

// The application's cursor, as the main window sets it. The base class has none.
class AppCursor {
public:
    virtual ~AppCursor() = default;
    virtual CursorShape current() const { return CursorShape::Default; }
    virtual void set(CursorShape) {}
};

class WaitCursor {
public:
    // Without a cursor given, a cursor that does nothing.
    explicit WaitCursor(AppCursor* cursor = nullptr) : cursor_(cursor ? cursor : &none_) {}
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void setCursor(AppCursor* cursor) { cursor_ = cursor ? cursor : &none_; }

    void ShowWaitCursor();
    // Remembers the current cursor, then shows the wait cursor.
    void BeginWaitCursor();
    // Restores the cursor remembered by BeginWaitCursor.
    void EndWaitCursor();

private:
    AppCursor none_;
    AppCursor* cursor_;
    CursorShape saved_ = CursorShape::Default;
};

}  // namespace measurement
