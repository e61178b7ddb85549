#pragma once
// Bitmap resources by id. The program registers how each of its pictures is
// made (drawn or read from its resource files); windows load them by id.

#include <QImage>

#include <functional>

namespace mfc {

using BitmapFactory = std::function<QImage()>;

// Registers (or replaces) the picture of the id.
void RegisterBitmapResource(int id, BitmapFactory factory);
// The picture of the id; a null image when none is registered.
QImage LoadBitmapResource(int id);

} // namespace mfc
