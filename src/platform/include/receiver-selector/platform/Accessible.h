// SPDX-License-Identifier: MIT
// How the panel's own kinds of widget present themselves to screen readers, where Qt would take
// them for plain widgets: the panel is a dialog, and a spinner is an animation that reports
// itself busy while it turns.
#pragma once

namespace selector::platform {

// Installs the accessibility factory for these widgets, once.
void installAccessibleInterfaces();

} // namespace selector::platform
