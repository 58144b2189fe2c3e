#pragma once

namespace components {

// Makes Qt offer every form to assistive technology as what it is, a
// top-level window with its title (a frame to AT-SPI), rather than as the
// scroll area it is built on.
void InstallFormAccessible();

}  // namespace components
