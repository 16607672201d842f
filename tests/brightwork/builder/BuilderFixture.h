// Builder tests: a GL context for the widgets, the UI system at 960 x 640, and layouts parsed from
// text held for as long as the document.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BWLog.h"
#include "BWUILoader.h"
#include "BWUISystem.h"
#include "BWUIWidgetBuilderFactory.h"
#include "BWUIWindow.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMTestGL.h"

namespace buildertest {

struct BuilderFixture : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        ember::EMDirector::sharedDirector()->setOpenGLView(ember::EMEGLView::sharedOpenGLView());
        ASSERT_TRUE(ember::brightwork::BWUISystem::GetInstance()->Initialize(960, 640, 1));
    }
    void TearDown() override
    {
        ember::brightwork::BWUIWidgetBuilderFactory::DestroyInstance();
        ember::brightwork::BWUILoader::DestroyInstance();
        ember::brightwork::BWUISystem::DestroyInstance();
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        if (ember::EMDirector* d = ember::EMDirector::existingDirector()) {
            d->end();
            d->mainLoop();
        }
    }

    // Parses a whole file; false when it does not parse.
    bool Parse(const std::string& xml)
    {
        text.assign(xml.begin(), xml.end());
        text.push_back('\0');
        doc.clear();
        return ember::brightwork::BWXmlUtil::ParseXml(&doc, text.data());
    }
    // A file with one window "W" holding the given content.
    ember::brightwork::BWUIWindow* Load(const std::string& content, const char* windowAttrs = "")
    {
        if (!Parse(std::string("<UI><Window ID=\"W\" ") + windowAttrs + ">" + content + "</Window></UI>")) {
            return nullptr;
        }
        return ember::brightwork::BWUILoader::GetInstance()->LoadWindow(&doc, "W");
    }
    // Runs f with standard output captured and gives what was printed.
    template <class F> std::string Logged(F f)
    {
        testing::internal::CaptureStdout();
        f();
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    ember::test::EMTestGL gl{ 16, 16 };
    std::vector<char> text;
    ember::brightwork::BWXmlUtil::Document doc;
};

} // namespace buildertest
