// Rich text: BWRichLabel::SetText of 100 different texts of 120 characters (Latin and CJK, a font
// tag, a br; every glyph already cached), each followed by the label's draw, where its atlases and
// quads are built, and paying the texture-cache purge of each change; beside a floor of the same
// work done bare: a tinyxml2 parse of each text, one hash lookup and one quad per glyph.
#include "BWRichFontFactory.h"
#include "BWRichLabel.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"
#include "EMScene.h"
#include "EMTextureAtlasTypes.h"
#include "EMUTF8.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <string>
#include <unordered_map>
#include <vector>

USING_NS_EM;
using namespace ember::brightwork;

namespace {

const int kTexts = 100;

// 120 characters each: Latin words, CJK, a coloured run and a line break, shuffled per text so
// that every SetText is a change.
// Another label on screen holding every character of the texts in both colours: the cache then
// keeps them all (a free cell is overwritten by the next new character, lowest index first).
const char* const kKeeper =
    "<font color='FFFFD700'>Player0123456789</font>Player0123456789 abdeghilnoqrstuvw"
    "\xE8\x8B\xB1\xE9\x9B\x84\xE9\x87\x91\xE5\xB8\x81\xE5\xA5\x96\xE5\x8A\xB1\xE7\xAD\x89\xE7\xBA\xA7";

const std::vector<std::string>& Texts()
{
    static std::vector<std::string> texts;
    if (texts.empty()) {
        const char* words[] = {"gold", "hero", "quest", "sword", "reward", "level", "guild", "arena"};
        const char* cjk[] = {"\xE8\x8B\xB1", "\xE9\x9B\x84", "\xE9\x87\x91", "\xE5\xB8\x81", "\xE5\xA5\x96",
                             "\xE5\x8A\xB1", "\xE7\xAD\x89", "\xE7\xBA\xA7"};
        unsigned seed = 7;
        auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) % 8; };
        for (int t = 0; t < kTexts; ++t) {
            std::string s;
            int chars = 0;
            s += "<font color='FFFFD700'>Player" + std::to_string(t % 10) + "</font> ";
            chars += 8;
            bool broke = false;
            while (chars < 120) {
                if (!broke && chars > 60) {
                    s += "<br/>";
                    broke = true;
                }
                if (next() < 5) {
                    const std::string w = words[next()];
                    s += w + " ";
                    chars += static_cast<int>(w.size()) + 1;
                } else {
                    s += cjk[next()];
                    chars += 1;
                }
            }
            texts.push_back(s);
        }
    }
    return texts;
}

struct Gl
{
    EMHeadlessGLSurface surface;
    bool ok = false;
    Gl()
    {
        ok = surface.create(64, 64);
        if (ok) {
            EMDirector* director = EMDirector::sharedDirector();
            director->setOpenGLView(EMEGLView::sharedOpenGLView());
            director->setProjection(emProjection2D);
        }
    }
};

Gl& gl()
{
    static Gl instance;
    return instance;
}

void runLabel(benchmark::State& state, bool draw)
{
    if (!gl().ok) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    const std::vector<std::string>& texts = Texts();
    BWRichLabel* keeper = BWRichLabel::Create();
    keeper->retain();
    keeper->SetText(kKeeper);
    BWRichLabel* label = BWRichLabel::Create();
    label->retain();
    label->SetDimensions(EMExtent(400, 0), EMExtent(400, 0));
    // Warm the glyph cache and the GL objects once before timing.
    for (const std::string& t : texts) {
        label->SetText(t.c_str());
        label->visit();
    }
    for (auto _ : state) {
        for (const std::string& t : texts) {
            label->SetText(t.c_str());
            if (draw) {
                label->visit();
            }
        }
    }
    glFinish();
    size_t quads = 0;
    for (BWRichAtlas* atlas : label->GetAtlases()) {
        quads += atlas->GetElements().size();
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
    state.counters["quads_last"] = double(quads);
    label->release();
    keeper->release();
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
}

void BM_RichLabelSetTextAndDraw(benchmark::State& state)
{
    runLabel(state, true);
}

// The same without the draw: parse, layout and the purge alone.
void BM_RichLabelSetTextOnly(benchmark::State& state)
{
    runLabel(state, false);
}

// The GL submission alone, to tell the driver's part of the draw from the label's: the same texts,
// each laid out once in a label of its own with its quads built and uploaded, drawn again; every
// draw still binds its page and its colour as above, but nothing is parsed, laid out or rebuilt.
void BM_RichLabelDrawOnly(benchmark::State& state)
{
    if (!gl().ok) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    const std::vector<std::string>& texts = Texts();
    BWRichLabel* keeper = BWRichLabel::Create();
    keeper->retain();
    keeper->SetText(kKeeper);
    std::vector<BWRichLabel*> labels;
    for (const std::string& t : texts) {
        BWRichLabel* label = BWRichLabel::Create();
        label->retain();
        label->SetDimensions(EMExtent(400, 0), EMExtent(400, 0));
        label->SetText(t.c_str());
        label->visit();
        labels.push_back(label);
    }
    for (auto _ : state) {
        for (BWRichLabel* label : labels) {
            label->visit();
        }
    }
    glFinish();
    state.SetItemsProcessed(state.iterations() * kTexts);
    for (BWRichLabel* label : labels) {
        label->release();
    }
    keeper->release();
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
}

// The floor: parse, then per glyph one lookup of a cached cell and one quad.
class Floor : public tinyxml2::XMLVisitor
{
public:
    bool Visit(const tinyxml2::XMLText& text) override
    {
        int count = 0;
        uint16_t* units = emUTF8ToUTF16(text.Value(), -1, &count);
        for (int i = 0; i < count; ++i) {
            auto it = cells.find(units[i]);
            const float x = it == cells.end() ? 0.0f : it->second;
            emVertexPCT_Quad q;
            q.tl = {{x, 20, 0}, {255, 255, 255, 255}, {0, 0}};
            q.bl = {{x, 0, 0}, {255, 255, 255, 255}, {0, 1}};
            q.tr = {{x + 10, 20, 0}, {255, 255, 255, 255}, {1, 0}};
            q.br = {{x + 10, 0, 0}, {255, 255, 255, 255}, {1, 1}};
            quads.push_back(q);
        }
        delete[] units;
        return true;
    }
    std::unordered_map<uint16_t, float> cells;
    std::vector<emVertexPCT_Quad> quads;
};

void BM_TinyXmlParseLookupQuad(benchmark::State& state)
{
    const std::vector<std::string>& texts = Texts();
    Floor floor;
    for (uint16_t c = 0; c < 0xA000; c += 7) {
        floor.cells[c] = float(c % 100);
    }
    size_t quads = 0;
    for (auto _ : state) {
        for (const std::string& t : texts) {
            tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
            const std::string wrapped = "<root>" + t + "</root>";
            if (document.Parse(wrapped.c_str(), wrapped.size()) != tinyxml2::XML_SUCCESS) {
                state.SkipWithError("parse failed");
                return;
            }
            floor.quads.clear();
            document.Accept(&floor);
            quads = floor.quads.size();
            benchmark::DoNotOptimize(floor.quads.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
    state.counters["quads_last"] = double(quads);
}

} // namespace

BENCHMARK(BM_RichLabelSetTextOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RichLabelSetTextAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RichLabelDrawOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyXmlParseLookupQuad)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
