#pragma once
// Animated GIF page objects are drawn by the media layer's own GIF control,
// which lives inside the program: there is no library to copy and no
// registration to write, in the system's configuration or the user's. The
// start-up step that makes the component available therefore has nothing to do.

inline void MakeGifComponentAvailable() {}
