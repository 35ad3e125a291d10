/*
 * Shows the wait cursor through the given AppCursor; EndWaitCursor restores what BeginWaitCursor
 * saved.
 */
#include "measurement/core/common/WaitCursor.h"

namespace measurement {

void WaitCursor::ShowWaitCursor() { cursor_->set(CursorShape::AppStarting); }

void WaitCursor::BeginWaitCursor() {
    saved_ = cursor_->current();
    ShowWaitCursor();
}

void WaitCursor::EndWaitCursor() { cursor_->set(saved_); }

}  // namespace measurement
