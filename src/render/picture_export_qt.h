#pragma once
// Exporting the preview's page picture as a GIF or BMP file: the user picks the format, then
// the file in a save dialog that starts in the Documents folder with the page's name
// ("NotarPic 0.gif"); an existing file is replaced only after a question; the file is saved as
// a score is (platform/atomic_file.h): a temporary file made anew in the same folder and renamed
// over the target, so a failed export leaves no half-written file, touches no other file, and
// is reported only as a failure.
#include <QImage>
#include <cstdint>
#include <filesystem>

namespace notarion {

enum class PictureExportResult { Cancelled, Saved, Failed };

PictureExportResult ExportPreviewPicture(const QImage& picture, int32_t page);

// Writes the picture as GIF (true) or BMP (false) through a temporary file and a rename; a
// pipe, device or folder at `path` is refused (false) without waiting on it.
bool WritePictureFile(const QImage& picture, const std::filesystem::path& path, bool gif);

// The folder the save dialog starts in.
std::filesystem::path DocumentsFolder();

}  // namespace notarion
