#pragma once

// The fit scale every screen and the board compute from the device frame: 1.0 when the frame is
// relatively wider than 800 x 1280, else the ratio that makes 800 design pixels fill its width.
float screenFitScale(float frameWidth, float frameHeight);

// The same for the frame of the engine's current view.
float screenFitScale();
