// Which widget a touch reaches, what the renderer draws, and the automation's screen queries.

#include "ui_test_support.hpp"

using namespace platform;
using ui_test::UiFixture;

namespace {

// Each test gets a fresh scene and states its points in canvas units from the canvas centre. On
// the 1280 × 720 screen used here one unit is one pixel, so canvas (20, 0) is screen (660, 360).
class RaycastTest : public UiFixture {
 protected:
  // Two overlapping 200 × 200 images; Front is the later sibling, so it is on top.
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas();
    back = MakeImage(canvas->gameObject(), "Back", {0, 0}, {200, 200});
    front = MakeImage(canvas->gameObject(), "Front", {50, 0}, {200, 200});
  }
  GameObject* At(Vector2 canvasPoint) { return EventSystem::RaycastAt(Screen(canvasPoint)); }

  Canvas* canvas = nullptr;
  Image* back = nullptr;
  Image* front = nullptr;
};

TEST_F(RaycastTest, TopmostCatcherWinsAndEverythingElsePassesThrough) {
  // Back covers x -100..100 and Front -50..150, so x = 20 lies in both, -80 in Back alone and 400
  // in neither.
  const Vector2 overlap{20, 0}, backOnly{-80, 0}, nowhere{400, 0};
  GameObject* b = &back->gameObject();
  GameObject* f = &front->gameObject();
  EXPECT_EQ(At(overlap), f);
  EXPECT_EQ(At(backOnly), b);
  EXPECT_EQ(At(nowhere), nullptr);

  // The rows share one Front, so undo must fully restore what apply changed or the next row starts
  // from a wrong state.
  struct Case {
    const char* what;
    std::function<void()> apply, undo;
  };
  // Reuses the CanvasGroup once it is there, so undo and the alpha check at the end of the test
  // act on the same component. It stays attached after the loop.
  auto group = [&](bool blocks) {
    auto* g = f->GetComponent<CanvasGroup>() ? f->GetComponent<CanvasGroup>() : f->AddComponent<CanvasGroup>();
    g->blocksRaycasts = blocks;
  };
  const Case passThrough[] = {
      {"raycastTarget off", [&] { front->raycastTarget = false; }, [&] { front->raycastTarget = true; }},
      {"object inactive", [&] { f->SetActive(false); }, [&] { f->SetActive(true); }},
      {"image disabled", [&] { front->setEnabled(false); }, [&] { front->setEnabled(true); }},
      {"group lets touches through", [&] { group(false); }, [&] { group(true); }},
      {"scaled to nothing (pop-in start)", [&] { f->transform().setLocalScale({0, 0, 1}); },
       [&] { f->transform().setLocalScale({1, 1, 1}); }},
  };
  for (const Case& c : passThrough) {
    c.apply();
    // The touch must land on Back rather than on nothing: Front steps aside without stopping the
    // search below it.
    EXPECT_EQ(At(overlap), b) << c.what;
    c.undo();
    EXPECT_EQ(At(overlap), f) << c.what << " (undone)";
  }

  // A transparent colour still catches touches (invisible blockers), and so does a faded group.
  front->color.a = 0;
  group(true);
  f->GetComponent<CanvasGroup>()->alpha = 0;
  EXPECT_EQ(At(overlap), f);
  // Counts Front, although fully faded, and Back beneath it: the list goes on past the topmost
  // hit.
  EXPECT_EQ(ui::RaycastAll(Screen(overlap)).size(), 2u);
}

TEST_F(RaycastTest, SiblingOrderAndCanvasSortingOrderDecideTheTop) {
  back->transform().SetAsLastSibling();
  EXPECT_EQ(At({20, 0}), &back->gameObject());

  // A second canvas created later draws on top at equal order, below at a lower one.
  Canvas* overlay = MakeCanvas("Overlay");
  // Popup spans x -50..50, so the point (20, 0) lies inside all three images and only the order
  // decides.
  Image* popup = MakeImage(overlay->gameObject(), "Popup", {0, 0}, {100, 100});
  EXPECT_EQ(At({20, 0}), &popup->gameObject());
  overlay->sortingOrder = -1;
  EXPECT_EQ(At({20, 0}), &back->gameObject());
  // -2 is below the overlay's -1, so the popup comes out on top again.
  canvas->sortingOrder = -2;
  EXPECT_EQ(At({20, 0}), &popup->gameObject());
  auto roots = Canvas::RootCanvases();
  ASSERT_EQ(roots.size(), 2u);
  // Roots are listed from the bottom up: the canvas at -2 comes before the overlay at -1.
  EXPECT_EQ(roots.front(), canvas);
}

TEST_F(RaycastTest, MasksClipTouchesAndDrawing) {
  // The viewport spans x -50..50, y 150..250, clear of Back and Front, which end at y = 100. A
  // touch that the mask rejects therefore hits nothing at all.
  RectTransform* viewport = MakeRect(canvas->gameObject(), "Viewport", {0, 200}, {100, 100});
  viewport->gameObject().AddComponent<RectMask2D>();
  Image* wide = MakeImage(viewport->gameObject(), "Wide", {0, 0}, {400, 100});
  EXPECT_EQ(At({0, 200}), &wide->gameObject());
  EXPECT_EQ(At({150, 200}), nullptr);  // on the image, outside the mask
  EXPECT_TRUE(ui::IsOnScreen(wide->gameObject()));

  // Spans x 275..325, well within the screen, so it is the mask alone that makes it count as
  // off-screen.
  Image* outside = MakeImage(viewport->gameObject(), "Outside", {300, 0}, {50, 50});
  EXPECT_FALSE(ui::IsOnScreen(outside->gameObject()));

  auto list = ui::DrawList();
  // Returns null for a graphic that is not drawn, otherwise a pointer into list, which must
  // outlive the result and stay unchanged.
  auto find = [&](Graphic* g) {
    for (auto& d : list)
      if (d.graphic == g) return &d;
    return static_cast<ui::DrawItem*>(nullptr);
  };
  ASSERT_NE(find(wide), nullptr);
  EXPECT_TRUE(find(wide)->clipped);
  // The clip is in screen pixels: the viewport's centre is (640, 560), less half its size of 100
  // gives (590, 510).
  EXPECT_EQ(find(wide)->clip, Rect(590, 510, 100, 100));
  EXPECT_EQ(find(outside), nullptr);  // clipped away entirely
  EXPECT_FALSE(find(back)->clipped);
}

TEST_F(RaycastTest, HiddenMaskGraphicCatchesTouchesButIsNotDrawn) {
  // Placed at y -250..-150, below Back and Front, so no other image can take the touch.
  Image* maskImage = MakeImage(canvas->gameObject(), "Mask", {0, -200}, {100, 100});
  maskImage->gameObject().AddComponent<Mask>()->showMaskGraphic = false;
  EXPECT_EQ(At({0, -200}), &maskImage->gameObject());
  for (auto& d : ui::DrawList()) EXPECT_NE(d.graphic, maskImage);
}

// Page holds Dim, Loud and Gone, and Caption sits inside Dim, so group alphas multiply down the
// tree: Caption gets 0.5 × 0.5 = 0.25.
TEST_F(RaycastTest, DrawListOrderAlphaAndColour) {
  GameObject* page = Objects::Create("Page");
  page->transform().SetParent(&canvas->transform(), false);
  page->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* dim = MakeImage(*page, "Dim", {0, 0}, {10, 10});
  Text* caption = MakeRect(dim->gameObject(), "Caption", {0, 0}, {10, 10})->gameObject().AddComponent<Text>();
  caption->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* loud = MakeImage(*page, "Loud", {0, 0}, {10, 10});
  auto* own = loud->gameObject().AddComponent<CanvasGroup>();
  own->alpha = 0.8f;
  // Cuts Loud off from Page's group: its alpha stays 0.8 instead of becoming 0.4.
  own->ignoreParentGroups = true;
  Image* gone = MakeImage(*page, "Gone", {0, 0}, {10, 10});
  // At alpha 0 the image is left out of the draw list, unlike in raycasts, where a faded group
  // still catches touches.
  gone->gameObject().AddComponent<CanvasGroup>()->alpha = 0;
  // The renderer colour multiplies the graphic's own: 0.5 × red gives (0.5, 0, 0, 1). Group alpha
  // is reported separately and does not enter the colour.
  dim->setRendererColor(Color(0.5f, 0.5f, 0.5f, 1));
  dim->color = Color(1, 0, 0, 1);

  auto list = ui::DrawList();
  std::vector<std::string> order;
  for (auto& d : list) order.push_back(d.graphic->gameObject().name());
  // Parents come before their children and siblings go in order. The indexes below rely on this
  // sequence.
  EXPECT_EQ(order, (std::vector<std::string>{"Back", "Front", "Dim", "Caption", "Loud"}));
  EXPECT_FLOAT_EQ(list[2].alpha, 0.5f);
  EXPECT_FLOAT_EQ(list[3].alpha, 0.25f);
  EXPECT_FLOAT_EQ(list[4].alpha, 0.8f);
  EXPECT_EQ(list[2].color, Color(0.5f, 0, 0, 1));
  EXPECT_EQ(list[3].kind, ui::GraphicKind::Text);
  EXPECT_EQ(list[0].screenRect, Rect(540, 260, 200, 200));
}

TEST_F(RaycastTest, TopDownPlacementKeepsTextUpright) {
  // Turned a quarter about z, the widget's top edge must still be its top edge in a y-down frame.
  RectTransform* label = MakeRect(canvas->gameObject(), "Label", {100, 50}, {80, 20});
  label->gameObject().AddComponent<Text>();
  label->transform().setLocalEulerAngles({0, 0, 30});
  auto node = ui::Resolve(label->gameObject());
  ASSERT_TRUE(node);
  auto placed = ui::ToTopDown(node->rect, node->toScreen, 720);
  auto corners = node->toScreen.Corners(node->rect);  // bottom-left, top-left, top-right, bottom-right
  // Turns a y-up screen point into a y-down one on the 720-pixel-high screen, e.g. y = 410 becomes
  // 310.
  auto flip = [](Vector2 p) { return Vector2(p.x, 720 - p.y); };
  // With y pointing down, yMin is the top edge, so this corner must land on the flipped top-left
  // one.
  const Vector2 boxTopLeft{placed.box.xMin(), placed.box.yMin()};
  const Vector2 boxBottomRight{placed.box.xMax(), placed.box.yMax()};
  auto near = [](Vector2 a, Vector2 b) { return (a - b).magnitude() < 1e-3f; };
  EXPECT_TRUE(near(placed.transform.Apply(boxTopLeft), flip(corners[1])));
  EXPECT_TRUE(near(placed.transform.Apply(boxBottomRight), flip(corners[3])));
  // Two opposite corners would also match if the box were mirrored across the diagonal between
  // them; the sign of the determinant rules that out.
  EXPECT_GT(placed.transform.determinant(), 0);  // not mirrored
}

TEST_F(RaycastTest, ScreenQueriesForAutomation) {
  EXPECT_EQ(*ui::ScreenCenter(front->gameObject()), Vector2(690, 360));
  EXPECT_TRUE(ui::IsOnScreen(front->gameObject()));
  // A label resting off-screen (before it slides in) is not on screen.
  front->rectTransform()->setAnchoredPosition({-3000, 0});
  // The centre is now at x = 640 - 3000, far left of the screen.
  EXPECT_FALSE(ui::IsOnScreen(front->gameObject()));
  front->rectTransform()->setAnchoredPosition({50, 0});
  front->gameObject().SetActive(false);
  EXPECT_FALSE(ui::IsOnScreen(front->gameObject()));
  front->gameObject().SetActive(true);

  // Back's centre is covered by Front: a touch there does not reach Back.
  Vector2 backCentre = *ui::ScreenCenter(back->gameObject());
  // Back's centre is canvas (0, 0), inside Front's x range of -50..150.
  EXPECT_FALSE(EventSystem::Reaches(back->gameObject(), backCentre));
  EXPECT_TRUE(EventSystem::Reaches(front->gameObject(), backCentre));
  // A page reaches touches on the widgets it holds.
  EXPECT_TRUE(EventSystem::Reaches(canvas->gameObject(), backCentre));
}

}  // namespace
