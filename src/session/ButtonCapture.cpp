// The capture of every button's three states, for the command line's sheet: drawn by the
// session into its own window bitmaps, which nothing outside it writes.
#include "definition/Buttons.h"
#include "platform/Draw.h"
#include "session/SkinSession.h"

namespace quillon {

namespace {

Bitmap Cut(const Bitmap& from, const Rect& area) {
    Bitmap tile(area.Width(), area.Height(), 0);
    CopyRect(tile, 0, 0, from, area);
    return tile;
}

// A part drawn over its window in another state changes only the pixels of its picture,
// which its crop holds, unless it is drawn through the layer or a snapshot point makes the
// compositor draw the parts after it too.
bool StatesStayInCrop(const SkinModel& model, const ButtonStates& button) {
    const vWindow& window = model.WindowList[static_cast<std::size_t>(button.Window)];
    if (!IsMode(window.Parts[static_cast<std::size_t>(button.Part)].Mode, PartMode::Picture))
        return false;
    for (const Data& part : window.Parts) {
        if (part.Param2 == BUFFEREXPORT) return false;
    }
    return true;
}

}  // namespace

void SkinSession::CaptureButtonStates(const std::vector<ButtonStates*>& buttons) {
    const bool mascot = Mascot();
    std::vector<bool> touched(model_.WindowList.size(), false);
    // Whether each window's bitmap was last drawn with the mascot shown.
    std::vector<bool> drawnWithMascot(touched.size(), mascot);
    for (ButtonStates* button : buttons) {
        const auto w = static_cast<std::size_t>(button->Window);
        const Data& part = model_.WindowList[w].Parts[static_cast<std::size_t>(button->Part)];
        const PartState pressed = PressedState(part);
        const bool shown = mascot || IsMascotPart(part);
        SetMascot(shown);
        if (!model_.WindowList[w].Visible) {
            ShowWindow(button->Window, true);
            drawnWithMascot[w] = shown;
        } else if (drawnWithMascot[w] != shown) {
            DrawWindow(button->Window, AllParts, true, StateNormal);
            drawnWithMascot[w] = shown;
        }
        touched[w] = true;
        Bitmap& bitmap = *model_.WindowBitmaps[w];
        button->States.push_back(Cut(bitmap, button->Crop));
        const bool inCrop = StatesStayInCrop(model_, *button);
        for (PartState state : {StateHover, pressed}) {
            DrawWindow(button->Window, button->Part, false, state);
            button->States.push_back(Cut(bitmap, button->Crop));
            // Each state starts from the window as it is drawn normally: its normal tile
            // put back where only the crop changed, a full redraw otherwise.
            if (inCrop) {
                const Bitmap& normal = button->States.front();
                CopyRect(bitmap, button->Crop.Left, button->Crop.Top, normal,
                         Rect{0, 0, normal.Width(), normal.Height()});
            } else {
                DrawWindow(button->Window, AllParts, true, StateNormal);
            }
        }
    }
    // The scene and the pixel sources follow the bitmaps again.
    SetMascot(mascot);
    for (std::size_t w = 0; w < touched.size(); ++w) {
        if (touched[w]) DrawWindow(static_cast<int>(w), AllParts, true, StateNormal);
    }
}

}  // namespace quillon
