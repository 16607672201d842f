// The builders of the widgets over the headless platform view: the text field (the native field
// takes the common position and size, the hint becomes the starting text without a place-holder,
// the field's own attributes), the web view and the animation widget.
#include <gtest/gtest.h>

#include "BWUIAnimation.h"
#include "BWUILoader.h"
#include "BWUISystem.h"
#include "BWUITextField.h"
#include "BWUIWebView.h"
#include "BWUIWidgetBuilderFactory.h"
#include "BWUIWindow.h"
#include "EAGLView.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMResourceManager.h"
#include "UITextFieldExtend.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Runs the XML loader against a 960 x 640 headless surface. Each build wraps one element in the
// same window W and frame F, and the tests then look at the widget named T inside it.
struct TextFieldBuilderTest : ::testing::Test
{
    void SetUp() override
    {
        // A fatal assertion here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_NE(nullptr, EAGLView::viewWithHeadlessSurface(960, 640));
        EMDirector* d = EMDirector::sharedDirector();
        d->setOpenGLView(EMEGLView::sharedOpenGLView());
        d->setProjection(emProjection2D);
        ASSERT_TRUE(BWUISystem::GetInstance()->Initialize(960, 640, 1));
        EMResourceManager::sharedResourceManager()->addString("T_HINT", "Your name");
    }
    void TearDown() override
    {
        // The widget system goes down before the director, the reverse of the order in SetUp.
        BWUISystem::DestroyInstance();
        // The director's end purges the resource manager, after stopping the armature loader that
        // may still be reading through it.
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        EMDirector* d = EMDirector::sharedDirector();
        d->end();
        d->mainLoop();
    }
    BWUITextField* Build(const std::string& attrs)
    {
        // The ID is fixed to T because BuildElement looks up "F/T", so attrs must not carry
        // another ID. A failed parse, a missing widget and a widget of another type all come back
        // as null.
        return dynamic_cast<BWUITextField*>(BuildElement("<TextField ID=\"T\" " + attrs + "/>"));
    }
    BWUIWidget* BuildElement(const std::string& element)
    {
        std::string xml = "<UI><Window ID=\"W\"><Frame ID=\"F\">" + element + "</Frame></Window></UI>";
        // ParseXml takes a writable, zero-terminated buffer, so the string is copied into a vector
        // with a closing zero. Buffer and document are both members, which keeps the text alive as
        // long as the document parsed from it.
        text.assign(xml.begin(), xml.end());
        text.push_back('\0');
        doc.clear();
        if (!BWXmlUtil::ParseXml(&doc, text.data())) {
            return nullptr;
        }
        BWUIWindow* w = BWUILoader::GetInstance()->LoadWindow(&doc, "W");
        return w ? w->GetWidgetByPath("F/T") : nullptr;
    }
    std::vector<char> text;
    BWXmlUtil::Document doc;
};

} // namespace

TEST_F(TextFieldBuilderTest, NativeFieldHintAndAttributes)
{
    BWUITextField* f = Build("Position=\"100,200\" AnchorPoint=\"0,0\" Size=\"300,40\" HintTextID=\"T_HINT\" "
                             "Password=\"1\" TextColor=\"FF00FF\" TextAlign=\"right\" MaxLength=\"12\" FontSize=\"20\"");
    ASSERT_NE(nullptr, f);
    ASSERT_NE(nullptr, f->GetNativeField());
    // Made from the common position and size (top-left origin on the 640-point-high view).
    EXPECT_EQ(100, f->GetNativeFrame().origin.x);
    // The attribute counts y from the bottom: the lower edge at 200 plus the height of 40 puts the
    // upper edge at 240, which is 400 points below the top of the view.
    EXPECT_EQ(640 - 200 - 40, f->GetNativeFrame().origin.y);
    EXPECT_EQ(300, f->GetNativeFrame().size.width);
    EXPECT_EQ(40, f->GetNativeFrame().size.height);
    EXPECT_STREQ("Your name", f->GetText());
    EXPECT_EQ("Your name", f->GetHintText());
    EXPECT_EQ("", f->GetNativeField()->placeholder());
    EXPECT_TRUE(f->IsPassword());
    // TextColor was given with six digits, so the mask leaves the alpha byte out of the
    // comparison.
    EXPECT_EQ(0xFF00FFu, f->GetTextColor() & 0xFFFFFFu);
    // "right" reads back as 3 and touches the horizontal alignment only; the vertical one stays at
    // 2.
    EXPECT_EQ(3, f->GetHorizontalTextAlign());
    EXPECT_EQ(2, f->GetVerticalTextAlign());
    EXPECT_EQ(12, f->GetMaxLength());
    EXPECT_EQ(20, f->GetFontSize());

    f = Build("TextColor=\"red\" MaxLength=\"-1\"");
    ASSERT_NE(nullptr, f);
    // A colour that is not a hex number ends as opaque black instead of failing the build.
    EXPECT_EQ(0xFF000000u, f->GetTextColor());
    EXPECT_FALSE(f->IsPassword());
    EXPECT_STREQ("", f->GetText());
}

TEST_F(TextFieldBuilderTest, WebViewsAndAnimations)
{
    BWUIWidget* web = BuildElement("<WebView ID=\"T\" Size=\"400,300\"><Panel ID=\"Child\"/></WebView>");
    ASSERT_NE(nullptr, dynamic_cast<BWUIWebView*>(web));
    EXPECT_EQ(400, web->getContentSize().width);
    // The lookup starts at the web view itself, hence "Child" and not a path from the frame. It
    // shows that this builder also builds nested elements.
    EXPECT_NE(nullptr, web->GetWidgetByPath("Child"));

    // Without a ConfigFile the animation is still built, and no load is started for it.
    BWUIAnimation* a = dynamic_cast<BWUIAnimation*>(BuildElement("<Animation ID=\"T\" Visible=\"0\"/>"));
    ASSERT_NE(nullptr, a);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ("", a->GetConfigFile());
    EXPECT_FALSE(a->IsLoading());
    a = dynamic_cast<BWUIAnimation*>(BuildElement("<Animation ID=\"T\" ConfigFile=\"Missing.ExportJson\"/>"));
    ASSERT_NE(nullptr, a);
    // The widget is built and keeps the name it was given, whatever becomes of loading that file.
    EXPECT_EQ("Missing.ExportJson", a->GetConfigFile());
}
