/*
 * Makes, reads and paints what lies behind the windows. Where the model has both a picture and a
 * colour, the picture wins, in PaintBackdrop as in BackdropBitmap.
 */
#include "scene/Backdrop.h"

#include "platform/Draw.h"
#include "platform/Errors.h"
#include "platform/LineList.h"
#include "skin/LoadImageFile.h"

namespace quillon {

std::unique_ptr<Bitmap> TiledBackdrop(int width, int height, const Bitmap& picture) {
    auto backdrop = std::make_unique<Bitmap>(width, height);
    // A picture without width or height would give the loops below a step of zero, and they would
    // never end.
    if (picture.Empty()) return backdrop;
    const Rect whole{0, 0, picture.Width(), picture.Height()};
    for (int y = 0; y < height; y += picture.Height()) {
        for (int x = 0; x < width; x += picture.Width()) CopyRect(*backdrop, x, y, picture, whole);
    }
    return backdrop;
}

bool HasBackdrop(const SkinModel& model) {
    return model.Backdrop != nullptr || model.BackdropColour.has_value();
}

void PaintBackdrop(const SkinModel& model, Bitmap& scene, SourcePlane* tags, Rect area) {
    if (model.Backdrop) {
        // The same area is read and written, so the stored picture has to line up with the scene's
        // top-left corner.
        CopyRect(scene, tags, area.Left, area.Top, *model.Backdrop, area, TagSource{});
    } else if (model.BackdropColour) {
        FillRect(scene, tags, area, *model.BackdropColour, NoSource);
    }
}

std::unique_ptr<Bitmap> BackdropBitmap(const SkinModel& model, int width, int height) {
    // A stored picture is copied at its own size; width and height count only for the plain
    // colour.
    if (model.Backdrop) return std::make_unique<Bitmap>(*model.Backdrop);
    return std::make_unique<Bitmap>(width, height, model.BackdropColour.value_or(0));
}

std::unique_ptr<Bitmap> ReadBackdropPicture(const std::string& path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path, MaxPictureFileBytes);
        return DecodeJpeg({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    } catch (const FileReadError&) {
        // Passed on unchanged, so that a failed read is not reported as a bad JPEG.
        throw;
    } catch (const BMPFileError& e) {
        throw PlatformError("\"" + path + "\" is not a JPEG picture that can be read (" +
                            LoadFailureText(e.Reason) + ").");
    }
}

}  // namespace quillon
