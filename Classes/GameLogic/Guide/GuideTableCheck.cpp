/*
 * Compares the loaded guide and dialogue tables with each other and with the screens' layout
 * files, and returns the disagreements as texts, an empty list meaning none were found. Run drives
 * it and needs the tables in GameConfig beforehand. It goes through the steps the screens start,
 * every step's successor and hole, the lines shown by number, the bubbles of small lines and the
 * pauses of the scripted fight. The checks write into one shared Faults and carry on, so a single
 * run reports many faults. Layouts are read as XML, without opening a window.
 */
#include "GuideTableCheck.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "BWLog.h"
#include "BWXmlUtil.h"
#include "BattleReportConfig.h"
#include "EMResourceManager.h"
#include "GameConfig.h"
#include "GameScreenTable.h"
#include "NewbieGuideConfig.h"
#include "NgDlgConfig.h"

using ember::brightwork::BWXmlUtil;

namespace {

struct StepKey
{
    unsigned int guide;
    unsigned int step;
};

// Where the screens start a guide or jump inside one (SetStepId, the main screen's rows, the
// triggers); the steps after them follow the table's NextStep, which the check walks as well.
// Step 1000 is the screens' "no further step" and has no row on purpose.
const StepKey kStartedSteps[] = {
    { 0, 0 },   { 0, 5 },   { 0, 10 },  { 0, 13 },  { 0, 14 },  { 0, 15 },  { 0, 16 },  { 0, 17 },  { 0, 19 },
    { 0, 21 },  { 0, 25 },  { 0, 40 },  { 0, 45 },  { 0, 48 },  { 0, 52 },  { 0, 65 },  { 0, 100 }, { 0, 104 },
    { 0, 106 }, { 0, 109 }, { 0, 115 }, { 0, 116 }, { 0, 200 }, { 0, 205 }, { 0, 300 }, { 1, 0 },   { 2, 0 },
    { 2, 1 },   { 3, 0 },   { 4, 0 },   { 5, 0 },   { 6, 0 },   { 6, 1 },   { 7, 0 },   { 8, 0 },   { 9, 0 },
    { 10, 0 },  { 11, 0 },
};

// Every line the screens and the guide manager show by number.
const unsigned int kShownLines[] = { 1,  7,  11, 12, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32,
                                     33, 34, 35, 36, 37, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 54,
                                     55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
                                     75, 76, 77, 78, 79, 80, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95,
                                     96, 101 };

// Widgets a screen builds into its list cells at run time, which its layout cannot name.
const char* const kBuiltNames[] = { "NodeBtn", "TaskAwardBtn" };

// Logs each fault as it is found and keeps the text for the caller.
class Faults
{
public:
    void Add(const char* format, ...)
    {
        // vsnprintf cuts a longer text to 511 characters and the terminator, so long paths shorten
        // the message but cannot overrun the buffer.
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        BW_LOG_ERROR("guide table: %s", text);
        m_texts.push_back(text);
    }
    // Moves the texts out, so it is meant as the last call on the object.
    std::vector<std::string> Take() { return std::move(m_texts); }

private:
    std::vector<std::string> m_texts;
};

const char* Id(const BWXmlUtil::Element* element)
{
    // An element without an ID yields an empty text instead of null, so the callers can compare it
    // directly.
    const char* id = BWXmlUtil::GetAttribute(element, "ID");
    return id ? id : "";
}

const BWXmlUtil::Element* ChildWithId(const BWXmlUtil::Element* parent, const char* id, size_t length)
{
    for (const BWXmlUtil::Element* child = parent->first_node(); child; child = child->next_sibling()) {
        // The wanted ID is a piece of a longer path and has no terminator of its own, hence the
        // length. Comparing lengths first keeps "DlgBg" from matching "DlgBgL".
        if (child->type() == rapidxml::node_element && std::strlen(Id(child)) == length &&
            std::strncmp(Id(child), id, length) == 0) {
            return child;
        }
    }
    return nullptr;
}

const BWXmlUtil::Element* DescendantWithId(const BWXmlUtil::Element* parent, const char* id, int depth = 0)
{
    // Bounds the recursion on a deeply nested layout; what lies deeper counts as not found.
    if (depth > BWXmlUtil::kMaxDepth) {
        return nullptr;
    }
    for (const BWXmlUtil::Element* child = parent->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) {
            continue;
        }
        if (std::strcmp(Id(child), id) == 0) {
            return child;
        }
        // A child's whole subtree is searched before its next sibling, so of several elements with
        // the same ID the first in document order is returned.
        if (const BWXmlUtil::Element* found = DescendantWithId(child, id, depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

// The element the path names below the window's frame, as BWUIWidget::GetWidgetByPath walks it:
// one direct child per segment.
const BWXmlUtil::Element* Resolve(const BWXmlUtil::Element* frame, const std::string& path)
{
    const BWXmlUtil::Element* current = frame;
    size_t start = 0;
    while (current && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        // An empty segment names no widget, so an empty path, a leading or trailing slash and a
        // double slash all resolve to nothing. "WindowMask/SmallDlg/DlgBgL" takes three rounds,
        // each starting from the element the last one found.
        if (end == start) {
            return nullptr;
        }
        current = ChildWithId(current, path.c_str() + start, end - start);
        if (slash == std::string::npos) {
            return current;
        }
        start = slash + 1;
    }
    return nullptr;
}

bool IsBuiltName(const std::string& name)
{
    for (const char* prefix : kBuiltNames) {
        // Compares the beginning alone, so a name with a suffix, such as "NodeBtn3", counts as
        // built at run time.
        if (name.compare(0, std::strlen(prefix), prefix) == 0) {
            return true;
        }
    }
    return false;
}

// One window's layout, parsed once; its frame is the window's first child with an ID.
class Layout
{
public:
    bool Load(const char* file, const std::string& window)
    {
        unsigned char* data = nullptr;
        int size = 0;
        ember::EMResourceManager* resources = ember::EMResourceManager::sharedResourceManager();
        if (!resources || !resources->getFileData(file, data, size) || !data || size <= 0) {
            return false;
        }
        // The file's bytes are copied before they are released, and the zero is added because
        // rapidxml reads up to a terminator.
        m_text.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
        resources->releaseFileData(data);
        m_text.push_back('\0');
        m_document.reset(new BWXmlUtil::Document());
        if (!BWXmlUtil::ParseXml(m_document.get(), &m_text[0]) || !m_document->first_node()) {
            return false;
        }
        const BWXmlUtil::Element* windowNode = DescendantWithId(m_document->first_node(), window.c_str());
        // Children without an ID are skipped. If the window is not found the loop does not start,
        // m_frame stays null and Load fails.
        for (const BWXmlUtil::Element* child = windowNode ? windowNode->first_node() : nullptr; child;
             child = child->next_sibling()) {
            if (child->type() == rapidxml::node_element && *Id(child)) {
                m_frame = child;
                break;
            }
        }
        return m_frame != nullptr;
    }
    const BWXmlUtil::Element* Frame() const { return m_frame; }

private:
    // rapidxml parses in place and its nodes point into this text, so it must stay unchanged for
    // as long as the document and m_frame are used.
    std::string m_text;
    std::unique_ptr<BWXmlUtil::Document> m_document;
    const BWXmlUtil::Element* m_frame = nullptr;
};

bool ReadPair(const BWXmlUtil::Element* element, const char* name, float& a, float& b)
{
    const char* text = element ? BWXmlUtil::GetAttribute(element, name) : nullptr;
    // Expects two numbers as in "120,80". A null element is accepted and gives false, which lets
    // callers pass on a failed Resolve; a text with one number also gives false but has already
    // overwritten a.
    return text && std::sscanf(text, "%f,%f", &a, &b) == 2;
}

void CheckHole(const NewbieGuideStep& step, std::map<std::string, std::unique_ptr<Layout>>& layouts, Faults& faults)
{
    // Steps of other operate types are not checked for a hole.
    if (step.OperateType != 1) {
        return;
    }
    const char* where = step.ControllerID.c_str();
    // Layouts are cached by controller for the whole run, so many steps on one screen parse its
    // file once.
    auto found = layouts.find(step.ControllerID);
    if (found == layouts.end()) {
        std::unique_ptr<Layout> layout(new Layout());
        const GameScreenRow* screen = FindGameScreen(where);
        const char* file = screen ? screen->layoutFile : nullptr;
        if (!file) {
            faults.Add("guide %u step %u: no screen \"%s\"", step.StepID, step.StepIndex, where);
        } else if (!layout->Load(file, step.ControllerID)) {
            faults.Add("guide %u step %u: layout \"%s\" of \"%s\" has no window frame", step.StepID, step.StepIndex,
                       file, where);
        }
        // A failed layout is stored too, with a null frame. The first step on that screen reports
        // the fault, and later ones leave quietly at the frame test below instead of repeating it.
        found = layouts.emplace(step.ControllerID, std::move(layout)).first;
    }
    const BWXmlUtil::Element* frame = found->second->Frame();
    if (!frame) {
        return;
    }
    const BWXmlUtil::Element* control = Resolve(frame, step.ControlID);
    if (!control) {
        faults.Add("guide %u step %u: \"%s\" is no widget path of \"%s\"", step.StepID, step.StepIndex,
                   step.ControlID.c_str(), where);
        return;
    }
    const std::string& type = step.ControlType;
    const bool list = type == "TableView" || type == "GridView" || type == "PageGridView";
    if (type != "NormalControl" && type != "MenuItem" && !list) {
        faults.Add("guide %u step %u: control type \"%s\" finds nothing", step.StepID, step.StepIndex, type.c_str());
        return;
    }
    // For a list the hole can be a widget inside a cell, looked up at any depth since the table
    // gives a bare ID and no path. Names built at run time are not in the layout, so for them the
    // list itself stands in.
    const BWXmlUtil::Element* hole = control;
    if (list && !step.ControlSubControl.empty() && !IsBuiltName(step.ControlSubControl)) {
        hole = DescendantWithId(control, step.ControlSubControl.c_str());
        // The hole is null from here on, which skips the circle test; the shape is still checked.
        if (!hole) {
            faults.Add("guide %u step %u: \"%s\" has no cell widget \"%s\"", step.StepID, step.StepIndex,
                       step.ControlID.c_str(), step.ControlSubControl.c_str());
        }
    }
    if (step.DrawType != 1 && step.DrawType != 2) {
        faults.Add("guide %u step %u: the hole has no shape", step.StepID, step.StepIndex);
    }
    // A circle is as wide as its widget and stands on the widget's lower edge, so its centre (where
    // the hand points) is half the width up: over a widget lower than that it points above it.
    float w = 0, h = 0;
    // Half the width is the circle's radius. A 200 x 80 widget gives 100, more than 80, and is
    // reported; a 120 x 80 one gives 60 and passes. A widget without a readable size or with no
    // height is not judged.
    if (step.DrawType == 2 && hole && ReadPair(hole, "Size", w, h) && h > 0 && w / 2 > h) {
        faults.Add("guide %u step %u: the circle on \"%s\" (%gx%g) points above it", step.StepID, step.StepIndex,
                   step.ControlID.c_str(), w, h);
    }
}

void CheckLine(NgDlgConfig& lines, unsigned int id, const char* from, Faults& faults)
{
    // Along the chain too, so a line whose next one is missing is caught where it is shown.
    for (int hops = 0; hops < 64; ++hops) {
        const NgDlgRow* row = lines.GetDialog(id);
        if (!row) {
            faults.Add("dialogue line %u (%s) is missing", id, from);
            return;
        }
        if (!row->has_next) {
            return;
        }
        // Changes the wording of a later fault, so it tells that the missing line was reached from
        // another line and not shown directly.
        from = "a chained line";
        id = row->next_id;
    }
    // By now id is the line reached when the limit ran out, not the one the check began with.
    faults.Add("dialogue line %u chains without end", id);
}

// The design size the layouts place their widgets in.
constexpr float kDesignWidth = 960.0f;
constexpr float kDesignHeight = 640.0f;

// A small line's bubble is the layout's panel moved to the line's position: it must lie inside the
// screen, or its text runs off an edge.
void CheckBubbles(const NgDlgConfig& lines, Faults& faults)
{
    Layout layout;
    const GameScreenRow* screen = FindGameScreen("NGDlgWnd");
    if (!screen || !screen->layoutFile || !layout.Load(screen->layoutFile, "NGDlgWnd")) {
        faults.Add("the guide dialogue's layout cannot be read");
        return;
    }
    const char* const bubbles[2] = { "WindowMask/SmallDlg/DlgBgL", "WindowMask/SmallDlg/DlgBgR" };
    for (const auto& entry : lines.GetDialogs()) {
        const NgDlgRow& line = entry.second;
        // The direction picks an entry of the two bubbles, so a larger one has to be skipped
        // before it is used as an index.
        if (line.type != 1 || line.direction > 1) {
            continue;
        }
        const BWXmlUtil::Element* bubble = Resolve(layout.Frame(), bubbles[line.direction]);
        float w = 0, h = 0, ax = 0, ay = 0;
        // Covers both a bubble path that does not resolve and a bubble without a proper size.
        if (!ReadPair(bubble, "Size", w, h)) {
            faults.Add("dialogue line %u: the layout has no sized bubble %s", entry.first, bubbles[line.direction]);
            continue;
        }
        // The result is not tested: without an anchor both values stay 0, and the line's position
        // is then the bubble's lower left corner.
        ReadPair(bubble, "AnchorPoint", ax, ay);
        // The anchor is a fraction of the bubble's size. With a width of 300 and an anchor of 0.5,
        // a line at x 480 spans 330 to 630 and fits; at x 900 it spans 750 to 1050, past 960, and
        // is reported. Touching the edge exactly is allowed.
        const float left = float(line.posx) - ax * w;
        const float bottom = float(line.posy) - ay * h;
        if (left < 0 || bottom < 0 || left + w > kDesignWidth || bottom + h > kDesignHeight) {
            faults.Add("dialogue line %u: its bubble at (%d, %d) leaves the screen", entry.first, line.posx, line.posy);
        }
    }
}

} // namespace

namespace GuideTableCheck {

std::vector<std::string> Run()
{
    Faults faults;
    GameConfig* config = GameConfig::GetInstance();
    NewbieGuideConfig* steps = config->GetConfig<NewbieGuideConfig>();
    NgDlgConfig* lines = config->GetConfig<NgDlgConfig>();
    // Every later check reads one of these two tables, so the run ends here with this single
    // fault.
    if (!steps || !lines) {
        faults.Add("the guide tables are not loaded");
        return faults.Take();
    }
    for (const StepKey& key : kStartedSteps) {
        if (!steps->GetGuideStep(key.guide, key.step)) {
            faults.Add("guide %u step %u, which the screens start, has no row", key.guide, key.step);
        }
    }
    std::map<std::string, std::unique_ptr<Layout>> layouts;
    for (const auto& guide : steps->GetGuides()) {
        for (const NewbieGuideStep& step : guide.second) {
            // The successor is looked up in the same guide; a NextStep of 0 is not followed.
            if (step.NextStep != 0 && !steps->GetGuideStep(guide.first, step.NextStep)) {
                faults.Add("guide %u step %u leads to step %u, which has no row", guide.first, step.StepIndex,
                           step.NextStep);
            }
            CheckHole(step, layouts, faults);
        }
    }
    for (unsigned int id : kShownLines) {
        CheckLine(*lines, id, "shown by the screens", faults);
    }
    CheckBubbles(*lines, faults);
    // A missing report costs just this last check, and the faults gathered so far are still
    // returned.
    if (BattleReportConfig* report = config->GetConfig<BattleReportConfig>()) {
        for (const BattleReportTimeEvent& event : report->GetTimeEvents()) {
            // The pauses come from the report's data and not from kShownLines, so their lines,
            // with whatever they chain to, are checked separately.
            CheckLine(*lines, static_cast<unsigned int>(event.dlgIndex), "a pause of the scripted fight", faults);
        }
    } else {
        faults.Add("the scripted fight's report is not loaded");
    }
    return faults.Take();
}

} // namespace GuideTableCheck
