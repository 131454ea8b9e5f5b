#pragma once

#include "base/text.h"
#include "frame/definition.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// Property numbers: 0 to 7 are common to every kind, the rest are the kinds' own.
namespace prop {
constexpr int left = 0;         // 左边
constexpr int top = 1;          // 顶边
constexpr int width = 2;        // 宽度
constexpr int height = 3;       // 高度
constexpr int tag = 4;          // 标记
constexpr int visible = 5;      // 可视
constexpr int disable = 6;      // 禁止
constexpr int mousePointer = 7; // 鼠标指针
constexpr int text = 8;         // 编辑框
constexpr int caption = 8;      // 标签, 透明标签
constexpr int period = 8;       // 时钟
constexpr int url = 11;         // 超文本浏览框: 地址
constexpr int checked = 18;     // 单选框
} // namespace prop

// A property's value: a whole number (logical values are exactly 1 or 0) or a text.
struct Value {
    Value(int value) : number(value) {}
    Value(Text value) : text(std::move(value)) {}
    Value(const char* value) : text(value) {}

    int number = 0;
    Text text;
};

// Where a control's widget reports its events, by their numbers (`event`).
using RaiseEvent = std::function<void(int event)>;

// Everything the frame knows of one kind of control.
struct ControlKind {
    Kind kind;
    // Makes the widget and routes what it raises; `order` is the control's place in its
    // window's definition.
    QWidget* (*build)(const ControlDefinition& control, int order, QWidget* parent,
                      const RaiseEvent& raise);
    bool tabStop;
    bool raisesEvents;
    bool drawn; // a timer has no face
    // The kind's own properties; reading one it does not have gives 0, writing one does nothing.
    Value (*read)(const QWidget& widget, int property);
    void (*write)(QWidget& widget, int property, const Value& value, const RaiseEvent& raise);
};

const ControlKind& controlKind(Kind kind);

// A control of a loaded window: its definition, its widget and the state it keeps itself.
struct Control {
    const ControlDefinition* definition;
    RaiseEvent raise;
    QPointer<QWidget> widget = nullptr;
    bool visible = definition->start.visible;   // kept also while the control has no widget
    bool disabled = definition->start.disabled; // likewise
    Text tag = {};

    const ControlKind& kind() const { return controlKind(definition->kind); }
    // Builds the widget in `parent`, placed and looking as the definition says.
    void build(int order, QWidget* parent);
    // Any property, common or the kind's own. A kind's own property needs the widget.
    Value read(int property) const;
    void write(int property, const Value& value);
    // Stops whatever could still raise an event, before the widget goes.
    void retire();
    // Appends to an edit box at the end of its text, with no line break and no undo record.
    void appendText(const Text& text);
};
