#pragma once

// Sets the running application up for skinned windows: the Fusion style, what
// assistive technology learns of the skin's widgets, the hint rule and the
// release rule. Call once the QApplication exists and before the first skin
// widget is made; calling it again does nothing.
void installSkin();
