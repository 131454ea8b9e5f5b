// Prints what a UI Automation client (Narrator, NVDA, JAWS) reads of a top-level window and of
// everything in it: one line per element, in the order of a depth-first walk, in UTF-8.
//
//   uia_dump.exe TITLE
//
// Each top-level window whose title is TITLE is walked; every line holds, separated by tabs:
// the depth (0 for the window), the control type, the name, the automation id, whether the
// element is enabled, keyboard-focusable, has the keyboard focus and is off screen (1, 0, or ?
// when the provider does not say), and its bounding rectangle on the screen as
// left,top,width,height. Tabs, line breaks and backslashes in texts are written as \t, \n, \r
// and \\. Exit code 0 when at least one window was walked, 2 when there is no such window, 1 on
// a failure of UI Automation itself.
//
// mingw-w64 before version 11 declares no UI Automation client interfaces, so the few used here
// are declared below, in the order of their methods in UIAutomationClient.idl: a method that is
// never called only holds its place.

#include <windows.h>
// after windows.h, which it needs
#include <oleauto.h>

#include <string>
#include <vector>

using PropertyId = int;
using ControlTypeId = int;

const CLSID clsidCUIAutomation = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
const IID iidIUIAutomation = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};

// The interfaces have external linkage: in an anonymous namespace, GCC would see that no class of
// the program implements them and compile every call through them as unreachable.
struct IUIAutomationCondition : IUnknown {};

struct IUIAutomationElement : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst(void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAll(void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(void*, void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(void*, void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(PropertyId, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(PropertyId, BOOL, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx(void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPatternAs(void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern(void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPattern(void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedParent(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedChildren(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentControlType(ControlTypeId*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentLocalizedControlType(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAcceleratorKey(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAccessKey(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentHasKeyboardFocus(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsKeyboardFocusable(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsEnabled(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAutomationId(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentClassName(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentHelpText(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentCulture(int*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsControlElement(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsContentElement(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsPassword(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentNativeWindowHandle(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentItemType(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsOffscreen(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentOrientation(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentFrameworkId(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsRequiredForForm(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentItemStatus(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT*) = 0;
};

struct IUIAutomationTreeWalker : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetParentElement(IUIAutomationElement*,
                                                       IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFirstChildElement(IUIAutomationElement*,
                                                           IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLastChildElement(IUIAutomationElement*,
                                                          IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNextSiblingElement(IUIAutomationElement*,
                                                            IUIAutomationElement**) = 0;
};

struct IUIAutomation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements(void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElementBuildCache(void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache(void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache(POINT, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache(void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker(IUIAutomationCondition*,
                                                       IUIAutomationTreeWalker**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentViewWalker(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RawViewCondition(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewCondition(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentViewCondition(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(IUIAutomationCondition**) = 0;
};

namespace {

// The property ids of UIAutomationClient.idl that are read through GetCurrentPropertyValueEx:
// wine's element object answers these there, not through their own getters.
constexpr PropertyId hasKeyboardFocusProperty = 30008;
constexpr PropertyId isKeyboardFocusableProperty = 30009;
constexpr PropertyId isEnabledProperty = 30010;
constexpr PropertyId automationIdProperty = 30011;
constexpr PropertyId isOffscreenProperty = 30022;

// The control types' names as Microsoft's documentation gives them, from UIA_ButtonControlTypeId
// (50000) on.
const char* const controlTypes[] = {
    "Button",      "Calendar",    "CheckBox",  "ComboBox",     "Edit",     "Hyperlink",
    "Image",       "ListItem",    "List",      "Menu",         "MenuBar",  "MenuItem",
    "ProgressBar", "RadioButton", "ScrollBar", "Slider",       "Spinner",  "StatusBar",
    "Tab",         "TabItem",     "Text",      "ToolBar",      "ToolTip",  "Tree",
    "TreeItem",    "Custom",      "Group",     "Thumb",        "DataGrid", "DataItem",
    "Document",    "SplitButton", "Window",    "Pane",         "Header",   "HeaderItem",
    "Table",       "TitleBar",    "Separator", "SemanticZoom", "AppBar"};
constexpr ControlTypeId firstControlType = 50000;

template <typename T> struct Released {
    T* p = nullptr;
    Released() = default;
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    ~Released()
    {
        if (p)
            p->Release();
    }
};

std::string utf8(const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

// A text as one field of a line.
std::string field(const wchar_t* text, int length)
{
    std::string out;
    for (const char c : utf8(text, length)) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string field(BSTR text)
{
    return text ? field(text, int(SysStringLen(text))) : std::string();
}

std::string flag(IUIAutomationElement* element, PropertyId property)
{
    VARIANT value;
    VariantInit(&value);
    std::string out = "?";
    if (SUCCEEDED(element->GetCurrentPropertyValueEx(property, FALSE, &value)) &&
        value.vt == VT_BOOL)
        out = value.boolVal ? "1" : "0";
    VariantClear(&value);
    return out;
}

std::string automationId(IUIAutomationElement* element)
{
    VARIANT value;
    VariantInit(&value);
    std::string out;
    if (SUCCEEDED(element->GetCurrentPropertyValueEx(automationIdProperty, FALSE, &value)) &&
        value.vt == VT_BSTR)
        out = field(value.bstrVal);
    VariantClear(&value);
    return out;
}

std::string controlType(IUIAutomationElement* element)
{
    ControlTypeId type = 0;
    if (FAILED(element->get_CurrentControlType(&type)))
        return "?";
    const ControlTypeId index = type - firstControlType;
    if (index >= 0 && index < ControlTypeId(sizeof controlTypes / sizeof *controlTypes))
        return controlTypes[index];
    return std::to_string(type);
}

std::string line(IUIAutomationElement* element, int depth)
{
    std::string out = std::to_string(depth) + '\t' + controlType(element) + '\t';
    BSTR name = nullptr;
    if (SUCCEEDED(element->get_CurrentName(&name)))
        out += field(name);
    SysFreeString(name);
    out += '\t' + automationId(element);
    for (const PropertyId property : {isEnabledProperty, isKeyboardFocusableProperty,
                                      hasKeyboardFocusProperty, isOffscreenProperty})
        out += '\t' + flag(element, property);
    RECT box{};
    if (SUCCEEDED(element->get_CurrentBoundingRectangle(&box)))
        out += '\t' + std::to_string(box.left) + ',' + std::to_string(box.top) + ',' +
               std::to_string(box.right - box.left) + ',' + std::to_string(box.bottom - box.top);
    else
        out += "\t?";
    return out + '\n';
}

// Depth first, each element before its children, the children in the provider's order.
void walk(IUIAutomationTreeWalker* walker, IUIAutomationElement* element, int depth,
          std::string& out)
{
    out += line(element, depth);
    Released<IUIAutomationElement> child;
    if (FAILED(walker->GetFirstChildElement(element, &child.p)))
        return;
    while (child.p) {
        walk(walker, child.p, depth + 1, out);
        Released<IUIAutomationElement> next;
        if (FAILED(walker->GetNextSiblingElement(child.p, &next.p)))
            return;
        std::swap(child.p, next.p);
    }
}

struct Search {
    std::wstring title;
    std::vector<HWND> found;
};

BOOL CALLBACK matchTitle(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t title[512];
    const int length = GetWindowTextW(window, title, int(sizeof title / sizeof *title));
    if (IsWindowVisible(window) && search->title == std::wstring(title, size_t(length)))
        search->found.push_back(window);
    return TRUE;
}

void write(const std::string& text, DWORD handle)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(handle), text.data(), DWORD(text.size()), &written, nullptr);
}

int dump(const wchar_t* title)
{
    Search search{title, {}};
    EnumWindows(matchTitle, reinterpret_cast<LPARAM>(&search));
    if (search.found.empty()) {
        write("uia_dump: no visible window titled " + field(title, int(wcslen(title))) + '\n',
              STD_ERROR_HANDLE);
        return 2;
    }
    Released<IUIAutomation> automation;
    Released<IUIAutomationCondition> all;
    Released<IUIAutomationTreeWalker> walker;
    // The stock raw and control views' walkers are not there in every implementation; a walker
    // on the true condition sees every element as the raw view does.
    if (FAILED(CoCreateInstance(clsidCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, iidIUIAutomation,
                                reinterpret_cast<void**>(&automation.p))) ||
        FAILED(automation.p->CreateTrueCondition(&all.p)) ||
        FAILED(automation.p->CreateTreeWalker(all.p, &walker.p))) {
        write("uia_dump: UI Automation is not available\n", STD_ERROR_HANDLE);
        return 1;
    }
    std::string out;
    for (HWND window : search.found) {
        Released<IUIAutomationElement> root;
        if (FAILED(automation.p->ElementFromHandle(window, &root.p)) || !root.p) {
            write("uia_dump: the window has no UI Automation element\n", STD_ERROR_HANDLE);
            return 1;
        }
        walk(walker.p, root.p, 0, out);
    }
    write(out, STD_OUTPUT_HANDLE);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        write("usage: uia_dump.exe TITLE\n", STD_ERROR_HANDLE);
        return 2;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
        return 1;
    const int status = dump(argv[1]);
    CoUninitialize();
    return status;
}
