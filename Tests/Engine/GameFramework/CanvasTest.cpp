/*
 * Checks UCanvas as a recorder: draw calls append records to a list, which the tests read back in
 * place of rendered pixels. Init gives the canvas its size and, optionally, a view; text and tiles
 * work without one, while Project and Deproject need it to convert between world and screen. Font
 * metrics are registered on the class rather than on one canvas, so they are cleared after each
 * test.
 */
#include "GameFramework/Canvas.h"

#include <gtest/gtest.h>

namespace
{
// A font is only an identity to the canvas: any distinct address will do.
const UFont* FakeFont(int index)
{
    // Static, so each index keeps the same address for the whole run. Valid indices are 0 to 3,
    // and the pointers must never be dereferenced, as there is no font behind them.
    static int storage[4];
    return reinterpret_cast<const UFont*>(&storage[index]);
}

FMinimalViewInfo MakeView(const FVector& location, const FRotator& rotation, float fov)
{
    FMinimalViewInfo view;
    view.Location = location;
    view.Rotation = rotation;
    view.FOV = fov;
    return view;
}
}

class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override { m_canvas = NewObject<UCanvas>(); }
    // Without this, metrics registered for a fake font would carry over to later tests, because
    // the fake addresses do not change.
    void TearDown() override { UCanvas::ClearFontMetrics(); }
    UCanvas* m_canvas = nullptr;
};

TEST_F(CanvasTest, RecordsTextAtOriginWithFixedWidthMeasure)
{
    m_canvas->Init(1280, 720, nullptr);
    m_canvas->OrgX = 100.0f;
    m_canvas->OrgY = 50.0f;
    m_canvas->SetDrawColor(255, 0, 0);
    // The position is the origin plus the offset, 100 + 10 and 50 + 20. The call returns only the
    // scaled line height, so the width has to be read from the record.
    const float height = m_canvas->DrawText(nullptr, "Hello", 10.0f, 20.0f, 2.0f, 1.5f);
    EXPECT_FLOAT_EQ(height, 24.0f);

    ASSERT_EQ(m_canvas->GetDrawList().Num(), 1);
    // Refers into the draw list, so it must not be used after ClearDrawList below.
    const FCanvasDrawRecord& text = m_canvas->GetDrawList()[0];
    EXPECT_EQ(text.Kind, ECanvasDrawKind::Text);
    EXPECT_EQ(text.Text, "Hello");
    EXPECT_FLOAT_EQ(text.Position.X, 110.0f);
    EXPECT_FLOAT_EQ(text.Position.Y, 70.0f);
    EXPECT_FLOAT_EQ(text.Size.X, 80.0f);  // 5 glyphs x 8 x 2
    EXPECT_FLOAT_EQ(text.Size.Y, 24.0f);  // 16 x 1.5
    EXPECT_EQ(text.Color, FLinearColor(FColor(255, 0, 0)));
    EXPECT_EQ(m_canvas->GetDrawnTexts(), (TArray<FString>{"Hello"}));

    m_canvas->ClearDrawList();
    EXPECT_TRUE(m_canvas->GetDrawList().IsEmpty());
}

TEST_F(CanvasTest, TextSizeByLinesGlyphsAndRegisteredFont)
{
    // Only this font gets its own cell, 10 by 20: "abc" at scale 2 measures 3 x 10 x 2 = 60 by 20
    // x 2 = 40. Other fonts, and null, fall back to 8 by 16.
    UCanvas::RegisterFontMetrics(FakeFont(0), 10.0f, 20.0f);
    struct FCase
    {
        const UFont* font;
        const char* text;
        float scale;
        float width;
        float height;
    } cases[] = {
        {nullptr, "", 1.0f, 0.0f, 0.0f},
        {nullptr, "abc", 1.0f, 24.0f, 16.0f},
        {nullptr, "ab\ncdef\ng", 0.5f, 16.0f, 24.0f},  // widest line 4, three lines
        {nullptr, "\xC3\xA9t\xC3\xA9", 1.0f, 24.0f, 16.0f},  // three glyphs in five bytes
        {FakeFont(0), "abc", 2.0f, 60.0f, 40.0f},
        {FakeFont(1), "abc", 1.0f, 24.0f, 16.0f},  // not registered: the default model
    };
    for (const FCase& c : cases)
    {
        // Negative starting values show that both outputs are written, even for the empty string,
        // whose size is zero.
        float w = -1.0f, h = -1.0f;
        m_canvas->TextSize(c.font, c.text, w, h, c.scale, c.scale);
        EXPECT_FLOAT_EQ(w, c.width) << c.text;
        EXPECT_FLOAT_EQ(h, c.height) << c.text;
    }
    // The registered height comes back unscaled.
    EXPECT_FLOAT_EQ(UCanvas::GetMaxCharHeight(FakeFont(0)), 20.0f);
}

TEST_F(CanvasTest, ItemsTilesIconsAndLinesAreRecorded)
{
    m_canvas->Init(800, 600, nullptr);
    FCanvasTextItem outlined(FVector2D(400.0f, 300.0f), "Centre", nullptr, FLinearColor::Green);
    outlined.bCentreX = true;
    outlined.bOutlined = true;
    outlined.OutlineColor = FLinearColor(FColor(4, 42, 43));
    m_canvas->DrawItem(outlined);

    FCanvasTileItem tile(FVector2D(10.0f, 20.0f), nullptr, FVector2D(30.0f, 40.0f));
    tile.Rotation.Yaw = 45.0f;
    tile.PivotPoint = FVector2D(0.0f, 0.5f);
    m_canvas->DrawItem(tile);

    FCanvasIcon icon;
    // The canvas only records the texture pointer, so a fake address will do. It has to be
    // non-null, since an icon without a texture is skipped.
    icon.Texture = reinterpret_cast<UTexture*>(const_cast<UFont*>(FakeFont(2)));
    icon.U = 64.0f;
    icon.V = 0.0f;
    icon.UL = 32.0f;
    icon.VL = 16.0f;
    // The scale applies to the size on screen, 32 x 2 by 16 x 2, but not to the texture
    // coordinates, which run from 64 to 64 + 32 = 96.
    m_canvas->DrawIcon(icon, 5.0f, 6.0f, 2.0f);
    m_canvas->K2_DrawLine(FVector2D(0.0f, 0.0f), FVector2D(100.0f, 50.0f), 3.0f, FLinearColor::Red);
    m_canvas->DrawIcon(FCanvasIcon(), 0.0f, 0.0f);  // no texture: nothing

    const TArray<FCanvasDrawRecord>& list = m_canvas->GetDrawList();
    // Five draw calls leave four records, in call order: text, tile, icon, line. The icon without
    // a texture adds none.
    ASSERT_EQ(list.Num(), 4);
    EXPECT_FLOAT_EQ(list[0].Position.X, 400.0f - 24.0f);  // centred: half of 6 x 8
    EXPECT_TRUE(list[0].bOutlined);
    EXPECT_EQ(list[1].Kind, ECanvasDrawKind::Tile);
    EXPECT_FLOAT_EQ(list[1].Rotation, 45.0f);
    EXPECT_FLOAT_EQ(list[1].PivotPoint.X, 0.0f);
    EXPECT_FLOAT_EQ(list[2].Size.X, 64.0f);
    EXPECT_FLOAT_EQ(list[2].Size.Y, 32.0f);
    EXPECT_FLOAT_EQ(list[2].UV0.X, 64.0f);  // texels (the texture size is not known here)
    EXPECT_FLOAT_EQ(list[2].UV1.X, 96.0f);
    EXPECT_EQ(list[3].Kind, ECanvasDrawKind::Line);
    EXPECT_FLOAT_EQ(list[3].EndPosition.X, 100.0f);
    EXPECT_FLOAT_EQ(list[3].Thickness, 3.0f);
}

TEST_F(CanvasTest, ProjectsThroughThePerspectiveView)
{
    // Looking along +Y (yaw 90): right is -X, up is +Z. FOV 90: the screen edge is at 45 degrees.
    const FMinimalViewInfo view = MakeView(FVector(100.0f, 200.0f, 50.0f), FRotator(0.0f, 90.0f, 0.0f), 90.0f);
    m_canvas->Init(1280, 720, &view);
    // FOV is the horizontal angle. At 1000 units ahead the half width seen is 1000 x tan 45 =
    // 1000, and the aspect ratio reduces the half height to 562.5.
    const float upAtEdge = 1000.0f * 720.0f / 1280.0f;
    struct FCase
    {
        FVector world;
        float x;
        float y;
        // Falls with the distance along the view: 10 / 1000 = 0.01 and 10 / 500 = 0.02, so a
        // larger value means nearer. Zero marks a point behind the eye.
        float depth;
    } cases[] = {
        {FVector(100.0f, 1200.0f, 50.0f), 640.0f, 360.0f, 0.01f},           // straight ahead: the centre
        {FVector(-900.0f, 1200.0f, 50.0f), 1280.0f, 360.0f, 0.01f},         // right edge
        {FVector(1100.0f, 1200.0f, 50.0f), 0.0f, 360.0f, 0.01f},            // left edge
        {FVector(100.0f, 1200.0f, 50.0f + upAtEdge), 640.0f, 0.0f, 0.01f},  // top edge
        {FVector(100.0f, 700.0f, 50.0f), 640.0f, 360.0f, 0.02f},            // nearer: same place, deeper
        {FVector(100.0f, -800.0f, 50.0f), 640.0f, 360.0f, 0.0f},            // behind the eye: no depth
    };
    for (const FCase& c : cases)
    {
        // For the right edge, (-900, 1200, 50) lies 1000 ahead and 1000 to the right of the eye.
        // The ratio of 1 puts it a full half width from the centre: 640 + 640 = 1280. The point
        // behind the eye still yields the centre in X and Y, so a caller must look at Z before
        // using them.
        const FVector screen = m_canvas->Project(c.world);
        EXPECT_NEAR(screen.X, c.x, 0.01f) << *c.world.ToString();
        EXPECT_NEAR(screen.Y, c.y, 0.01f) << *c.world.ToString();
        EXPECT_NEAR(screen.Z, c.depth, 1e-6f);
    }

    UCanvas* noView = NewObject<UCanvas>();
    noView->Init(1280, 720, nullptr);
    // Without a view the result is the zero vector, so its depth of 0 reads the same as that of a
    // point behind the eye.
    EXPECT_EQ(noView->Project(FVector(1.0f, 2.0f, 3.0f)), FVector::ZeroVector);
}

TEST_F(CanvasTest, DeprojectIsTheInverseOfProject)
{
    const FMinimalViewInfo view = MakeView(FVector(-50.0f, 10.0f, 120.0f), FRotator(-20.0f, 30.0f, 0.0f), 75.0f);
    m_canvas->Init(1920, 1080, &view);
    for (const FVector& target : {FVector(800.0f, 300.0f, 40.0f), FVector(500.0f, -100.0f, 300.0f), FVector(1000.0f, 700.0f, 0.0f)})
    {
        const FVector screen = m_canvas->Project(target);
        FVector origin, direction;
        // A pixel does not say how far away the target was, so Deproject returns a ray. The test
        // therefore compares directions and not the target position itself.
        m_canvas->Deproject(FVector2D(screen.X, screen.Y), origin, direction);
        const FVector expected = (target - view.Location).GetSafeNormal();
        EXPECT_NEAR(direction.X, expected.X, 1e-4f);
        EXPECT_NEAR(direction.Y, expected.Y, 1e-4f);
        EXPECT_NEAR(direction.Z, expected.Z, 1e-4f);
        // The ray starts on the near plane.
        EXPECT_NEAR((origin - view.Location) | view.Rotation.Vector(), UCanvas::NearClippingPlane, 1e-3f);
    }
}

TEST_F(CanvasTest, ResetRestoresDrawStateAndClip)
{
    m_canvas->Init(640, 480, nullptr);
    m_canvas->SetDrawColor(FColor::Red);
    m_canvas->OrgX = 5.0f;
    m_canvas->ClipX = 10.0f;
    // With true, the colour and the clip are restored, the clip to the 640 given to Init, but the
    // origin is kept. The plain call below clears the origin as well.
    m_canvas->Reset(true);
    EXPECT_EQ(m_canvas->DrawColor, FColor::White);
    EXPECT_FLOAT_EQ(m_canvas->OrgX, 5.0f);
    EXPECT_FLOAT_EQ(m_canvas->ClipX, 640.0f);
    m_canvas->Reset();
    EXPECT_FLOAT_EQ(m_canvas->OrgX, 0.0f);
}
