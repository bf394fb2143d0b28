// The window icon built into the executable: decoded at every size, with its transparency,
// and carried by the main window once it shows.
#include <wx/bitmap.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

#include "harness/gui_harness.h"
#include "ui/frame/app_icons.h"
#include "ui/frame/main_frame.h"

using namespace midi_pedal;

namespace {

wxImage ImageOf(const wxIcon& icon)
{
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    return bitmap.ConvertToImage();
}

}  // namespace

// Decoding must not depend on the program having registered the PNG decoder itself.
TEST(AppIcons, AllSizesDecodeWithTransparentCornersEvenWithoutAPngHandler)
{
    if (wxImageHandler* png = wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::RemoveHandler(png->GetName());

    const wxIconBundle icons = LoadAppIcons();
    ASSERT_EQ(icons.GetIconCount(), 4u);
    for (const int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const wxIcon icon = icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk());
        ASSERT_EQ(icon.GetSize(), wxSize(size, size));
        const wxImage image = ImageOf(icon);
        ASSERT_TRUE(image.HasAlpha());
        // Rounded square on a transparent ground: corners clear, middle opaque.
        EXPECT_EQ(image.GetAlpha(0, 0), 0);
        EXPECT_EQ(image.GetAlpha(size - 1, size - 1), 0);
        EXPECT_EQ(image.GetAlpha(size / 2, size / 2), 255);
    }
}

TEST_F(MainFrameTest, WindowCarriesTheApplicationIconAtEverySize)
{
    // Handed over from the event loop once the window shows, so as not to delay it.
    EXPECT_TRUE(RunEventLoopUntil([&] { return !frame->GetIcons().IsEmpty(); }, 2000));
    const wxIconBundle& icons = frame->GetIcons();
    EXPECT_EQ(icons.GetIconCount(), 4u);
    for (const int size : {16, 32, 48, 256})
        EXPECT_TRUE(icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE).IsOk()) << size;
}
