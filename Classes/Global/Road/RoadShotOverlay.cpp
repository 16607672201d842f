// The overlay part of a road shot: the views over the game (the channel's account and payment window,
// web pages, text fields), so that a road can check them as it checks the game's windows.
#include "RoadShot.h"

#include "EAGLView.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UITextField.h"
#include "UIView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

USING_NS_EM;

namespace {

void Escaped(std::string& out, const std::string& s)
{
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof(buf), "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Dereferencing the pointer makes typeid give the object's real class, not UIView. The demangled
// name comes from malloc, hence std::free as deleter; when demangling fails, the raw name is used.
// Only what follows the last "::" is kept.
std::string ClassOf(const UIView* v)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*v).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : typeid(*v).name();
    const size_t colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Frames are relative to the parent view, so the parent's absolute corner comes in as origin and
// this view's own goes down to its children. With origin (10, 20) and a frame at (5, 5), the view
// is written at (15, 25) and its children start from there.
void Describe(UIView* v, const EMCoord& origin, std::string& out, int depth)
{
    const EMBounds f = v->frame();
    const EMCoord at(origin.x + f.origin.x, origin.y + f.origin.y);
    out += std::string(size_t(depth) * 2, ' ') + "{\"class\": ";
    Escaped(out, ClassOf(v));
    out += ", \"frame\": [" + std::to_string(std::lround(at.x)) + ", " + std::to_string(std::lround(at.y)) + ", " +
           std::to_string(std::lround(f.size.width)) + ", " + std::to_string(std::lround(f.size.height)) + "]";
    out += std::string(", \"hidden\": ") + (v->isHidden() ? "true" : "false");
    if (auto* label = dynamic_cast<UILabel*>(v)) {
        out += ", \"text\": ";
        Escaped(out, label->text());
    } else if (auto* button = dynamic_cast<UIButton*>(v)) {
        out += ", \"text\": ";
        // The title for the normal state is given whatever state the button is in.
        Escaped(out, button->titleForState(kUIControlStateNormal));
    } else if (auto* field = dynamic_cast<UITextField*>(v)) {
        // A password field gives its length in bullets, never its text.
        out += ", \"text\": ";
        Escaped(out, field->isSecureTextEntry() ? std::string(size_t(UITextField::utf16Length(field->text())), '*')
                                               : field->text());
    }
    const std::vector<UIView*>& children = v->subviews();
    if (!children.empty()) {
        out += ", \"children\": [\n";
        for (size_t i = 0; i < children.size(); ++i) {
            Describe(children[i], at, out, depth + 1);
            // JSON allows no comma after the last element, so that one gets only the line break.
            out += i + 1 < children.size() ? ",\n" : "\n";
        }
        out += std::string(size_t(depth) * 2, ' ') + "]";
    }
    out += "}";
}

} // namespace

std::string RoadShot::DescribeOverlay()
{
    EAGLView* view = EAGLView::sharedEGLView();
    UIView* root = view ? view->overlayRoot() : nullptr;
    // The root itself is not described, only its subviews. Without a view, a root or subviews the
    // result is still a valid, empty array.
    if (!root || root->subviews().empty()) {
        return "[]";
    }
    std::string out = "[\n";
    const std::vector<UIView*>& top = root->subviews();
    for (size_t i = 0; i < top.size(); ++i) {
        Describe(top[i], EMCoord(0, 0), out, 1);
        out += i + 1 < top.size() ? ",\n" : "\n";
    }
    out += "]";
    return out;
}
