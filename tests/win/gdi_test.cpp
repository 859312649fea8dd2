// Device contexts, pens, brushes and the three figures.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/win/direct_pixels.h"
#include "tests/win/win_fixture.h"

namespace kolra::win {
namespace {

// Checks drawing on device contexts: which objects stay selected, how colours and origins turn
// into pixels, and what the trace records. GdiTest opens one window before each test and looks at
// the client picture, the record of the device context and the traced lines. Direct pixels stay
// out of force under tracing, so UntracedPlatform sets up a platform without it. One test runs two
// of these side by side, drawing through plot on one and setPixel on the other, and the pen test
// holds random calls against a small model of the objects.
class GdiTest : public testing::WinTest {
 protected:
  void SetUp() override {
    window = makeWindow();
    dc = system.getDC(window);
  }
  // Counts the client's pixels that are not black. The client starts black, so a test that checks
  // the pixels it expects can compare this total with their number to show that nothing else was
  // written.
  int litPixels() const {
    const raster::RgbFramebuffer& picture = inspect.clientPicture(window);
    int lit = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        lit += picture.at(x, y) != 0 ? 1 : 0;
    return lit;
  }
  HWND window;
  HDC dc;
};

TEST_F(GdiTest, OwnDcKeepsItsSelectionsAcrossGetAndRelease) {
  // Both the brush and the origin are changed before the release, since both must still be there
  // when the same handle comes back.
  system.selectObject(dc, system.getStockObject(NULL_BRUSH));
  system.setViewportOrg(dc, 320, 240);
  EXPECT_EQ(system.releaseDC(window, dc), 1);
  const HDC again = system.getDC(window);
  EXPECT_EQ(again, dc);
  const std::optional<DeviceContext> state = inspect.deviceContext(again);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->brush, system.getStockObject(NULL_BRUSH));
  EXPECT_EQ(state->originX, 320);
  EXPECT_EQ(state->originY, 240);
}

TEST_F(GdiTest, ACommonDcStartsAfreshAfterRelease) {
  system.destroyWindow(window);
  // CS_OWNDC is not set for this class, so its window gets the common kind of device context,
  // whose origin of 5, 5 must not outlive the release.
  WNDCLASS plain;
  plain.lpfnWndProc = testing::recordingProcedure;
  plain.lpszClassName = "Plain";
  ASSERT_NE(system.registerClass(plain), 0);
  const HWND other =
      system.createWindow("Plain", "P", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, HWND{}, HMENU{}, task.instance, nullptr);
  const HDC common = system.getDC(other);
  system.setViewportOrg(common, 5, 5);
  system.releaseDC(other, common);
  EXPECT_EQ(inspect.deviceContext(system.getDC(other))->originX, 0);
}

TEST_F(GdiTest, TheDefaultPenIsTheStockBlackPen) {
  EXPECT_EQ(inspect.deviceContext(dc)->pen, system.getStockObject(BLACK_PEN));
  system.rectangle(dc, 0, 0, 2, 2);
  // A traced rectangle gives its four coordinates as passed and then the colour of the selected
  // pen, here the one nobody had to select.
  EXPECT_EQ(trace.lines().back(), "rect 0 0 2 2 #000000");
}

TEST_F(GdiTest, SelectObjectReturnsWhatItReplaced) {
  const HPEN red = system.createPen(PS_SOLID, 1, 0x0000FF);
  const HPEN blue = system.createPen(PS_SOLID, 1, 0xFF0000);
  // The kind of the object decides which selection it replaces: a pen hands back the former pen
  // and a brush the former brush, so the brush calls below never return blue.
  EXPECT_EQ(system.selectObject(dc, red), system.getStockObject(BLACK_PEN));
  EXPECT_EQ(system.selectObject(dc, blue), HGDIOBJ(red));
  const HGDIOBJ firstBrush = system.selectObject(dc, system.getStockObject(NULL_BRUSH));
  EXPECT_TRUE(firstBrush);
  EXPECT_EQ(system.selectObject(dc, system.getStockObject(BLACK_BRUSH)),
            system.getStockObject(NULL_BRUSH));
  EXPECT_FALSE(system.selectObject(dc, HGDIOBJ{})) << "nothing to select";
  EXPECT_EQ(inspect.deviceContext(dc)->pen, HGDIOBJ(blue)) << "a failed selection changes nothing";
}

TEST_F(GdiTest, DeleteObjectOfAStockObjectDoesNothing) {
  EXPECT_TRUE(system.deleteObject(system.getStockObject(BLACK_PEN)));
  EXPECT_TRUE(system.deleteObject(system.getStockObject(NULL_BRUSH)));
  system.rectangle(dc, 0, 0, 3, 3);  // the stock pen still draws
  EXPECT_EQ(system.selectObject(dc, system.getStockObject(BLACK_PEN)),
            system.getStockObject(BLACK_PEN));
}

TEST_F(GdiTest, PensAreCountedUntilDeleted) {
  // Stock objects are not counted, so the count starts at 0 although a black pen is selected.
  EXPECT_EQ(inspect.livePens(), 0);
  // The program's colour change: create, select, delete the one replaced.
  for (COLORREF colour : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0x123456u}) {
    const HPEN pen = system.createPen(PS_SOLID, 1, colour);
    const HGDIOBJ replaced = system.selectObject(dc, pen);
    // The new pen must be selected first, because a pen still selected cannot be deleted. In the
    // first round the replaced object is the stock pen, whose deletion changes nothing; in later
    // rounds it is the pen of the round before, so the count stays at 1.
    system.deleteObject(replaced);
    EXPECT_EQ(inspect.livePens(), 1);
  }
  EXPECT_FALSE(system.createPen(PS_SOLID, 3, 0)) << "only one-pixel pens are drawn here";
  EXPECT_FALSE(system.createPen(1, 1, 0)) << "only solid pens";
}

TEST_F(GdiTest, DeleteObjectRefusesAnObjectStillSelected) {
  const HPEN pen = system.createPen(PS_SOLID, 1, 0x0000FF);
  system.selectObject(dc, pen);
  // Refusal must leave the pen usable: the rectangle drawn next still comes out in its colour.
  // Only after another pen takes its place does deletion succeed, and then the handle is dead, so
  // a second deletion fails.
  EXPECT_FALSE(system.deleteObject(pen));
  system.rectangle(dc, 0, 0, 2, 2);
  EXPECT_EQ(inspect.clientPicture(window).at(0, 0), 0xFF0000u) << "the pen still draws";
  system.selectObject(dc, system.getStockObject(BLACK_PEN));
  EXPECT_TRUE(system.deleteObject(pen));
  EXPECT_FALSE(system.deleteObject(pen)) << "gone";
}

TEST_F(GdiTest, SetPixelTakesColorrefAndAddsTheOrigin) {
  system.setViewportOrg(dc, 320, 240);
  // A COLORREF holds blue in its high byte and red in its low one, while the picture holds
  // 0x00RRGGBB, so 0x00D6296B is read back as 0x6B29D6.
  EXPECT_EQ(system.setPixel(dc, 0, 0, 0x00D6296B), 0x00D6296Bu);
  EXPECT_EQ(system.setPixel(dc, -320, -240, 0x000000FF), 0x000000FFu);
  EXPECT_EQ(system.setPixel(dc, 319, 239, 0x00FF0000), 0x00FF0000u);
  // With the origin at 320 the logical column 320 is device column 640, one past the last column
  // of a client 640 wide. The call returns 0xFFFFFFFF instead of the colour, and the count of
  // three lit pixels below shows that it wrote nothing.
  EXPECT_EQ(system.setPixel(dc, 320, 0, 0x00FFFFFF), 0xFFFFFFFFu) << "just outside";
  const raster::RgbFramebuffer& picture = inspect.clientPicture(window);
  EXPECT_EQ(picture.at(320, 240), 0x6B29D6u) << "red 107, green 41, blue 214";
  EXPECT_EQ(picture.at(0, 0), 0xFF0000u);
  EXPECT_EQ(picture.at(639, 479), 0x0000FFu);
  EXPECT_EQ(litPixels(), 3);
}

TEST_F(GdiTest, SetViewportOrgReturnsThePreviousOrigin) {
  system.setViewportOrg(dc, 12, 34);
  // The former origin comes back packed, x in the low word and y in the high one: 34 * 65536 + 12
  // = 2228236.
  EXPECT_EQ(system.setViewportOrg(dc, 0, 0), static_cast<DWORD>(MAKELONG(12, 34)));
}

TEST_F(GdiTest, RectangleAndEllipseLeaveOutTheRightAndBottomEdges) {
  system.setViewportOrg(dc, 10, 10);
  system.selectObject(dc, system.createPen(PS_SOLID, 1, 0x00FFFFFF));
  system.selectObject(dc, system.getStockObject(NULL_BRUSH));
  system.rectangle(dc, 0, 0, 4, 3);  // device columns 10..13, rows 10..12
  const raster::RgbFramebuffer& picture = inspect.clientPicture(window);
  EXPECT_EQ(picture.at(10, 10), 0xFFFFFFu);
  EXPECT_EQ(picture.at(13, 12), 0xFFFFFFu);
  EXPECT_EQ(picture.at(14, 12), 0u);
  EXPECT_EQ(picture.at(13, 13), 0u);
  EXPECT_EQ(picture.at(11, 11), 0u) << "outline only";
  // An outline 4 wide and 3 high has 2 * 4 + 2 * 3 - 4 = 10 pixels, the corners being shared.
  EXPECT_EQ(litPixels(), 10);

  // Corners in the other order give the same box.
  system.rectangle(dc, 4, 3, 0, 0);
  EXPECT_EQ(litPixels(), 10);

  // With the origin at 10, 10 the box covers device columns and rows 30 to 39. The scans run from
  // 28 to 41, so they would also catch an ellipse that spilled over onto column or row 40.
  system.ellipse(dc, 20, 20, 30, 30);
  int inBox = 0;
  for (int y = 28; y < 42; ++y)
    for (int x = 28; x < 42; ++x)
      inBox += picture.at(x, y) != 0 ? 1 : 0;
  EXPECT_GT(inBox, 0);
  for (int i = 28; i < 42; ++i) {
    EXPECT_EQ(picture.at(40, i), 0u) << "right edge excluded";
    EXPECT_EQ(picture.at(i, 40), 0u) << "bottom edge excluded";
  }
}

TEST_F(GdiTest, EveryFigureIsTracedAsPassedWhetherOrNotItShows) {
  system.setViewportOrg(dc, 320, 240);
  const HPEN pen = system.createPen(PS_SOLID, 1, 0x00D6296B);
  system.selectObject(dc, pen);
  system.setPixel(dc, -1, 2, 0x00010203);
  system.setPixel(dc, 30000, -30000, 0x00FFFFFF);
  system.rectangle(dc, 5, 5, 5, 9);  // zero width
  system.ellipse(dc, -32768, -32768, 32767, 32767);
  // Coordinates are traced as the caller gave them, before the origin of 320, 240 is added, and
  // colours as red, green, blue, so 0x00010203 becomes #030201. A pixel carries its own colour,
  // the other figures that of the pen. Figures that light no pixel have their line too.
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{
                               "title First",
                               "pixel -1 2 #030201",
                               "pixel 30000 -30000 #ffffff",
                               "rect 5 5 5 9 #6b29d6",
                               "ellipse -32768 -32768 32767 32767 #6b29d6",
                           }));
}

TEST_F(GdiTest, FarCoordinatesAreClippedNotWrapped) {
  system.setViewportOrg(dc, 320, 240);
  system.selectObject(dc, system.createPen(PS_SOLID, 1, 0x00FFFFFF));
  // A box far larger than the client crosses it with no visible edge.
  system.rectangle(dc, -2'000'000'000, -2'000'000'000, 2'000'000'000, 2'000'000'000);
  // Adding the origin gives 2147483320, still within a 32-bit int but far right of the client, so
  // the pixel must be dropped and not folded back into the picture.
  system.setPixel(dc, 2'147'483'000, 0, 0xFFFFFF);
  EXPECT_EQ(litPixels(), 0);
}

TEST_F(GdiTest, DrawingOnNoDeviceContextDoesNothing) {
  // This handle was never issued. Each call reports failure in its own way, and none leaves a line
  // in the trace.
  const HDC none{999};
  EXPECT_EQ(system.setPixel(none, 0, 0, 0xFFFFFF), 0xFFFFFFFFu);
  EXPECT_FALSE(system.rectangle(none, 0, 0, 5, 5));
  EXPECT_FALSE(system.ellipse(none, 0, 0, 5, 5));
  EXPECT_EQ(trace.lines().size(), 1u) << "only the creation title";
}

// A platform that traces nothing, so that the direct pixels of a device context come into
// force: one window of the given class style and its device context.
struct UntracedPlatform {
  explicit UntracedPlatform(UINT style)
      : screen(screen::HeadlessOptions{.steps = 1'000'000}), system(screen, {}) {
    task = *system.initTask();
    WNDCLASS windowClass;
    windowClass.style = style;
    // The lambda captures nothing, so it converts to a plain function pointer. Every message gets
    // the default treatment, which keeps both platforms of a comparison alike.
    windowClass.lpfnWndProc = [](System& on, HWND to, UINT message, WPARAM wParam, LPARAM lParam) {
      return on.defWindowProc(to, message, wParam, lParam);
    };
    windowClass.hInstance = task.instance;
    windowClass.hbrBackground = HBRUSH(system.getStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "Untraced";
    system.registerClass(windowClass);
    open();
  }
  // Opens one more window of the class and makes it the current one. The former window is not
  // destroyed, and its handles are overwritten here, so a caller that still needs them must copy
  // them first.
  void open() {
    window = system.createWindow("Untraced", "Untraced", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, HWND{}, HMENU{},
                                 task.instance, nullptr);
    dc = system.getDC(window);
  }
  // Every message up to the yield, dispatched.
  void pump() {
    MSG message;
    while (system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE))
      system.dispatchMessage(message);
  }
  // The picture as a flat list that starts with its width and height, so that two pictures of
  // different shape but equal pixels do not compare equal. Once the window is destroyed, the last
  // picture it had is read instead.
  std::vector<std::uint32_t> picture() const {
    const raster::RgbFramebuffer& client =
        system.isWindow(window) ? inspect.clientPicture(window) : inspect.lastClientPicture();
    std::vector<std::uint32_t> pixels{static_cast<std::uint32_t>(client.width()),
                                      static_cast<std::uint32_t>(client.height())};
    for (int y = 0; y < client.height(); ++y)
      for (int x = 0; x < client.width(); ++x)
        pixels.push_back(client.at(x, y));
    return pixels;
  }
  std::vector<screen::Area> changedAreas() {
    if (!system.isWindow(window)) return {};
    const screen::Frame frame = system.currentFrame();
    // A frame that is new as a whole is given as one area no drawing could produce, which keeps it
    // apart from a frame in which nothing changed.
    if (frame.whole) return {screen::Area{-1, -1, -1, -1}};
    return {frame.changed.begin(), frame.changed.end()};
  }

  // The order of these members matters: system is built on screen and inspect on system, and
  // members are constructed in the order they are declared and destroyed in reverse.
  screen::HeadlessScreen screen;
  System system;
  Inspector inspect{system};
  TaskInfo task;
  HWND window;
  HDC dc;
};

// Pixels drawn through the direct pixels of a device context against the same pixels through
// setPixel: after every
// call that takes them out of force, the same picture, the same changed tiles and the same
// work handed to the screen.
TEST(GdiDirectPixels, DrawExactlyWhatSetPixelDrawsAfterEveryChangeOfTheDeviceContext) {
  for (const UINT style : {UINT{CS_OWNDC}, UINT{0}}) {
    SCOPED_TRACE(style == 0 ? "a common device context" : "an own device context");
    UntracedPlatform direct(style);
    UntracedPlatform reference(style);
    DirectPixels* pixels = &direct.system.directPixels(direct.dc);
    direct.pump();
    reference.pump();
    COLORREF colour = 0x00D6296B;
    pixels->setColour(colour);
    // The lambda holds colour and pixels by reference, so it follows when either is set anew
    // further down.
    const auto drawAndCompare = [&](const char* after) {
      SCOPED_TRACE(after);
      // On the client, on its edges and just off them, with the origin at 0 or at (320, 240)
      // and the client 640 x 480 or 201 x 100; and far off.
      constexpr int kPoints[][2] = {{0, 0},
                                    {-1, -1},
                                    {5, 3},
                                    {319, 239},
                                    {639, 479},
                                    {200, 99},
                                    {320, 0},
                                    {-321, 0},
                                    {0, -241},
                                    {640, 0},
                                    {0, 480},
                                    {-1, 0},
                                    {-300, -230},
                                    {-120, -141},
                                    {-119, -140},
                                    {-320, -240},
                                    {201, 5},
                                    {5, 100},
                                    {100'000, 5},
                                    {5, -100'000},
                                    {-2'147'483'647, 0},
                                    {2'147'483'647, 2'147'483'647}};
      // With the origin at 320, 240, the point (-321, 0) falls just left of the client and (319,
      // 239) on the last pixel of 640 x 480. In the client of 201 x 100, (-120, -141) is the last
      // pixel, at 200, 99, and (-119, -140) lies just off it. For the largest values the sum with
      // the origin no longer fits an int, and they too must draw nothing.
      for (const auto& [x, y] : kPoints) {
        direct.system.plot(*pixels, x, y);
        reference.system.setPixel(reference.dc, x, y, colour);
      }
      EXPECT_EQ(direct.picture(), reference.picture());
      EXPECT_EQ(direct.changedAreas(), reference.changedAreas());
      // Both sides pump before their totals are read, so that they have yielded alike when the
      // work handed to the screen is compared.
      direct.pump();
      reference.pump();
      EXPECT_EQ(direct.screen.totalWork().calls, reference.screen.totalWork().calls);
      EXPECT_EQ(direct.screen.totalWork().pixels, reference.screen.totalWork().pixels);
    };
    drawAndCompare("the first pixels");
    EXPECT_TRUE(pixels->inForce());
    drawAndCompare("more pixels, in force");
    for (UntracedPlatform* platform : {&direct, &reference})
      platform->system.setViewportOrg(platform->dc, 320, 240);
    // Direct pixels in force still reflect the former origin, so the call must take them out of
    // force; otherwise the next plot would land 320 columns and 240 rows away from where setPixel
    // draws.
    EXPECT_FALSE(pixels->inForce());
    drawAndCompare("a new origin");
    colour = 0x00000080;
    pixels->setColour(colour);
    drawAndCompare("a new colour");
    for (UntracedPlatform* platform : {&direct, &reference}) {
      // The resize is scheduled for the current idle count, so that the pump right after it takes
      // it in.
      platform->screen.schedule(platform->screen.idleCount(), [platform] {
        return platform->inspect.resizeEventForClient(201, 100);
      });
      platform->pump();
    }
    drawAndCompare("a smaller client");
    // What a release does depends on the style: an own device context keeps its origin at 320,
    // 240, a common one goes back to 0, 0. The direct pixels must follow in both cases.
    for (UntracedPlatform* platform : {&direct, &reference})
      platform->system.releaseDC(platform->window, platform->dc);
    drawAndCompare("the device context released");
    for (UntracedPlatform* platform : {&direct, &reference})
      platform->system.destroyWindow(platform->window);
    EXPECT_FALSE(pixels->inForce());
    drawAndCompare("the window destroyed");
    // open() replaces dc on both sides, but pixels still belongs to the destroyed device context.
    // The reference is therefore set back to the old handle, so that both draw on the same dead
    // context and neither may touch the new window.
    const HDC destroyed = reference.dc;
    for (UntracedPlatform* platform : {&direct, &reference})
      platform->open();
    reference.dc = destroyed;
    drawAndCompare("another window open, on the device context of the one destroyed");
    reference.dc = reference.system.getDC(reference.window);
    pixels = &direct.system.directPixels(direct.dc);
    // These are other direct pixels than before, so the colour has to be given to them as well.
    pixels->setColour(colour);
    drawAndCompare("on the other window's device context");
  }
}

// Direct pixels are the platform's own: no caller can make, copy or move them, so none can
// outlive it. A device context has one, the same at every request, and only the direct
// pixels last drawn through are in force.
TEST(GdiDirectPixels, AreThePlatformsOwnOneForEachDeviceContext) {
  static_assert(!std::is_constructible_v<DirectPixels, HDC>);
  static_assert(!std::is_copy_constructible_v<DirectPixels>);
  static_assert(!std::is_move_constructible_v<DirectPixels>);
  UntracedPlatform platform(UINT{CS_OWNDC});
  DirectPixels& first = platform.system.directPixels(platform.dc);
  // Addresses are compared, not contents: the same object must be returned each time, also after
  // another device context has got its own.
  EXPECT_EQ(&platform.system.directPixels(platform.dc), &first);
  EXPECT_EQ(first.dc(), platform.dc);
  platform.system.plot(first, 0, 0);
  EXPECT_TRUE(first.inForce());
  const HDC firstDc = platform.dc;
  platform.open();
  ASSERT_NE(platform.dc, firstDc);
  DirectPixels& second = platform.system.directPixels(platform.dc);
  EXPECT_NE(&second, &first);
  EXPECT_EQ(second.dc(), platform.dc);
  platform.system.plot(second, 0, 0);
  EXPECT_TRUE(second.inForce());
  EXPECT_FALSE(first.inForce());
  EXPECT_EQ(&platform.system.directPixels(firstDc), &first);
}

// The pen replacement's inline calls against what the platform must answer, over random
// sequences of createPen, selectObject, deleteObject, releaseDC and pixels on two windows'
// device contexts (so that the device context of the last drawing call keeps changing),
// stale and never issued handles among them: every result, every device context's
// selections and the count of live pens as a plain model of the objects says.
TEST(GdiPenReplacement, AnswersAsAModelOfTheObjectsSays) {
  for (const UINT style : {UINT{CS_OWNDC}, UINT{0}}) {
    SCOPED_TRACE(style == 0 ? "common device contexts" : "own device contexts");
    UntracedPlatform platform(style);
    System& system = platform.system;
    const HDC first = platform.dc;
    platform.open();
    const HDC second = platform.dc;
    // The third handle belongs to no window here, so calls on it must fail and leave the model as
    // it is.
    const HDC dcs[] = {first, second, HDC{0x3FF}};

    // One GDI object as the test expects it to be; one that is not a pen is a brush. Deleted pens
    // stay in the map with live false, so that their handles go on being tried as stale ones, and
    // a handle value issued again simply overwrites its entry.
    struct Model {
      bool stock = false;
      bool pen = false;
      bool live = true;
    };
    std::map<std::uint16_t, Model> objects;
    const HGDIOBJ blackPen = system.getStockObject(BLACK_PEN);
    const HGDIOBJ whiteBrush = system.getStockObject(WHITE_BRUSH);
    for (const int stock : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN})
      objects[system.getStockObject(stock).value] = {true, stock == BLACK_PEN, true};
    // What each device context has selected: pen, brush.
    std::map<std::uint16_t, std::pair<HGDIOBJ, HGDIOBJ>> selected = {
        {first.value, {blackPen, whiteBrush}}, {second.value, {blackPen, whiteBrush}}};
    // The null handle and one that was never issued are tried along with the real ones. Handles
    // are only added to this list, never taken out.
    std::vector<HGDIOBJ> handles = {HGDIOBJ{}, HGDIOBJ{0x7FFF}};
    for (const auto& [handle, model] : objects)
      handles.push_back(HGDIOBJ{handle});

    // A fixed seed makes each run take the same steps, so a failure can be repeated from the step
    // number in its trace. The upper 16 bits are used because the low bits of such a generator
    // repeat after short periods; below must not be 0.
    std::uint32_t random = 12345;
    const auto next = [&random](std::uint32_t below) {
      random = random * 1103515245u + 12345u;
      return (random >> 16) % below;
    };
    for (int step = 0; step < 6'000; ++step) {
      SCOPED_TRACE(step);
      const HDC dc = dcs[next(8) == 0 ? 2 : next(2)];
      const HGDIOBJ object = handles[next(static_cast<std::uint32_t>(handles.size()))];
      const auto found = objects.find(object.value);
      const bool live = found != objects.end() && found->second.live;
      switch (next(6)) {
        case 0: {  // a pen, seldom of a style or width that cannot be made, or beyond the room
          const int penStyle = next(16) == 0 ? 1 : PS_SOLID;
          const int width = next(16) == 0 ? 2 : static_cast<int>(next(2));
          const HPEN pen = system.createPen(penStyle, width, next(0x1000000));
          // The model does not yet know of the pen just asked for, so this counts what was live
          // before the call. Stock objects take up room in the table too and are counted.
          std::size_t liveObjects = 0;
          for (const auto& [handle, model] : objects)
            liveObjects += model.live ? 1 : 0;
          if (penStyle != PS_SOLID || width > 1 ||
              liveObjects == HandleTable<GdiObjectRecord>::kCapacity) {
            EXPECT_FALSE(pen);
            break;
          }
          ASSERT_TRUE(pen);
          // A handle value may come back after its pen was deleted, but never while an object
          // still holds it.
          EXPECT_FALSE(objects.contains(pen.value) && objects[pen.value].live);
          objects[pen.value] = {false, true, true};
          handles.push_back(pen);
          break;
        }
        case 1:
        case 2: {
          const HGDIOBJ replaced = system.selectObject(dc, object);
          if (!selected.contains(dc.value) || !live) {
            EXPECT_FALSE(replaced);
            break;
          }
          auto& [pen, brush] = selected[dc.value];
          // A reference to the pen or the brush of this device context, chosen by the kind of the
          // object. It is compared with the result first and overwritten after, as the call
          // returns what it replaced.
          HGDIOBJ& place = found->second.pen ? pen : brush;
          EXPECT_EQ(replaced, place);
          place = object;
          break;
        }
        case 3: {
          // An object counts as in use when either window's device context has it selected, not
          // only the one drawn for this step.
          bool inUse = false;
          for (const auto& [handle, pair] : selected)
            inUse = inUse || pair.first == object || pair.second == object;
          const BOOL deleted = system.deleteObject(object);
          if (!live) {
            EXPECT_FALSE(deleted);
          } else if (found->second.stock) {
            // Deleting a stock object reports success yet does nothing, so the model keeps it
            // live, selected or not.
            EXPECT_TRUE(deleted);
          } else {
            EXPECT_EQ(deleted != 0, !inUse);
            if (deleted) found->second.live = false;
          }
          break;
        }
        case 4:
          if (next(4) == 0) {
            const bool own = style == CS_OWNDC;
            // The window's handle is formed from the value of its device context; the test counts
            // on the two being equal.
            const HWND window{dc.value};
            if (selected.contains(dc.value)) {
              EXPECT_TRUE(system.releaseDC(window, dc));
              // A common device context falls back to its first selections, which also frees the
              // pen it held for deletion in a later step. An own one keeps what it had.
              if (!own) selected[dc.value] = {blackPen, whiteBrush};
            }
          }
          break;
        default:
          // The pixel is drawn for its side effect of changing which device context was drawn on
          // last.
          system.setPixel(dc, static_cast<int>(next(40)), static_cast<int>(next(40)), 0xFF);
          break;
      }
      // Both device contexts are checked after every step, so a call that changed the selections
      // of the wrong one is caught at once.
      for (const HDC each : {first, second}) {
        const std::optional<DeviceContext> record = platform.inspect.deviceContext(each);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->pen, selected[each.value].first);
        EXPECT_EQ(record->brush, selected[each.value].second);
      }
      int livePens = 0;
      for (const auto& [handle, model] : objects)
        livePens += model.live && model.pen && !model.stock ? 1 : 0;
      // This check ends the test at the first difference, since model and platform would only
      // drift further apart in the steps after it.
      ASSERT_EQ(platform.inspect.livePens(), livePens);
    }
  }
}

// While the platform traces, every pixel is traced: its direct pixels never come into force.
TEST_F(GdiTest, DirectPixelsStayOutOfForceWhileTracing) {
  DirectPixels& pixels = system.directPixels(dc);
  pixels.setColour(0x00FFFFFF);
  // Several pixels are drawn because direct pixels come into force by being drawn through: a first
  // pixel alone would not show that the later ones are traced as well.
  for (int i = 0; i < 3; ++i)
    system.plot(pixels, i, 0);
  EXPECT_FALSE(pixels.inForce());
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{"title First", "pixel 0 0 #ffffff",
                                                     "pixel 1 0 #ffffff", "pixel 2 0 #ffffff"}));
  EXPECT_EQ(litPixels(), 3);
}

}  // namespace
}  // namespace kolra::win
