#include "display_scale.h"
#include "about_ids.h"

enum { UnscaledDpi = 96 };

// The picture made for the last box opened. Its frame shows it but never
// deletes it, and that box is gone when the next one asks for a new picture.
static HBITMAP ScaledPicture;

// Windows 10 1607 and later give each window its monitor's DPI; older systems
// have one for the whole screen. Looked up, so the program still starts there.
static int WindowDpi(HWND window)
{
    typedef UINT(WINAPI * DpiForWindow)(HWND);
    HMODULE user32 = GetModuleHandleA("user32.dll");
    FARPROC found = user32 != NULL ? GetProcAddress(user32, "GetDpiForWindow") : NULL;
    if (found != NULL)
        return int(reinterpret_cast<DpiForWindow>(reinterpret_cast<void (*)()>(found))(window));
    HDC screen = GetDC(NULL);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);
    return dpi;
}

static HBITMAP StretchPicture(HBITMAP picture, const BITMAP& source, int width, int height)
{
    HDC screen = GetDC(NULL);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    HBITMAP scaled = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ fromBefore = SelectObject(from, picture);
    HGDIOBJ toBefore = SelectObject(to, scaled);
    SetStretchBltMode(to, HALFTONE);
    SetBrushOrgEx(to, 0, 0, NULL);  // HALFTONE needs it set after the mode
    StretchBlt(to, 0, 0, width, height, from, 0, 0, source.bmWidth, source.bmHeight, SRCCOPY);
    SelectObject(from, fromBefore);
    SelectObject(to, toBefore);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(NULL, screen);
    return scaled;
}

void FitAboutPicture(HWND box)
{
    if (WindowDpi(box) <= UnscaledDpi)
        return;
    HWND frame = GetDlgItem(box, IDC_ABOUT_PICTURE);
    HBITMAP picture = HBITMAP(SendMessageA(frame, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP source;
    if (picture == NULL || GetObjectA(picture, sizeof source, &source) == 0)
        return;
    // Cover the frame with the proportions kept: the frame centres the picture,
    // which then loses the same thin margins that it loses at 96 DPI.
    RECT inside;
    GetClientRect(frame, &inside);
    int width = inside.right;
    int height = MulDiv(width, source.bmHeight, source.bmWidth);
    if (height < inside.bottom) {
        height = inside.bottom;
        width = MulDiv(height, source.bmWidth, source.bmHeight);
    }
    HBITMAP scaled = StretchPicture(picture, source, width, height);
    if (scaled == NULL)
        return;
    SendMessageA(frame, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(scaled));
    if (ScaledPicture != NULL)
        DeleteObject(ScaledPicture);
    ScaledPicture = scaled;
}
