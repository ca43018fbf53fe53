#pragma once

// The one Xvfb of a screenshot test process.

namespace tavelin::test_ui::shot {

// Points the process at its Xvfb (started on first use) with software rendering, for the
// programs it starts; a display that cannot start fails the test process.
void use_display();

}  // namespace tavelin::test_ui::shot
