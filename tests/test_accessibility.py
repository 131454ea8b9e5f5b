"""Reads and drives the running program through AT-SPI, the way a screen reader does.

    run_x11.sh dbus-run-session -- /usr/bin/python3 test_accessibility.py BINARY

Needs a display with a window manager (run_x11.sh gives one) and a private session bus
(dbus-run-session), on which the AT-SPI bus launcher is started on demand. Debian's own
interpreter is needed for pyatspi. The contact button and the restart button are never
pressed, and the program gets no system bus and only the fake desktop opener.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Gio, GLib

from outside_checks import Failure, check, run

TIMEOUT = 10.0
HERE = os.path.dirname(os.path.abspath(__file__))

MAIN = "体育卫生检查系统"
CHECKLIST = "卫生检查统计系统"  # the deductions window has the same caption
ITEM = "室内、室外走廊地面清洁无杂物、无积水、无卫生死角。卫生工具摆放整齐，垃圾及时清理"
MISCONDUCT = "乱扔、乱倒杂物、垃圾"

# What the main window shows a screen reader at its opening: role, name, and the text of
# an edit box (None where the control has no text of its own).
MAIN_CONTROLS = [
    ("push button", "计算", None),
    ("push button", "联系作者", None),
    ("document web", "联系作者网页", None),  # the browser box, a web view that stays empty
    ("push button", "进入填写各个项目", None),
    ("push button", "分数扣除", None),
    ("push button", "进入分数排序", None),
    ("label", "得分：", None),
    ("text", "广告", "广告区域：广告位0元，可以有下载网址。广告长度无限"),
    ("text", "得分", ""),
]
CLOCK = re.compile(r"\d{4}年\d{1,2}月\d{1,2}日\d{1,2}时\d{1,2}分\d{1,2}秒")

# An edit box's context menu as Qt's own Chinese catalogue names it; None is a separator.
EDIT_MENU = ["撤消", "重做", None, "剪切", "复制", "粘贴", "删除", None, "全选"]
READ_ONLY_MENU = ["复制", None, "全选"]
# Edit boxes of the main window, how a user opens their context menus, what the menus hold,
# and how the menu is left: by Esc, or by pressing 全选 as a screen reader presses it.
CONTEXT_MENUS = [
    ("广告", "right-click", EDIT_MENU, "全选"),
    ("说明", "shift+F10", EDIT_MENU, "Escape"),
    ("得分", "Menu", READ_ONLY_MENU, "Escape"),
]

# The items whose answers the bare group boxes hold, which name them. Qt's grouping role
# reaches AT-SPI as a panel.
GROUPING = "panel"
CHECKLIST_ITEMS = [
    ITEM,
    "室内外瓷砖、墙壁无灰尘、无粉笔灰、无蜘蛛网、无鞋印、无球印，无乱写乱画、乱贴乱挂现象；"
    "门窗玻璃明净无污渍，窗台干净无尘土。",
    "桌椅摆放整齐，讲台上物品摆放整齐，讲台下无杂物。",
    "周四，卫生大扫除",
    "平时抽查",
    "清扫及时，清扫后洒水；地面无杂物、无积水；楼梯无杂物、无积水，扶手干净，墙壁、瓷砖无污渍、"
    "无蛛网、灰尘，无鞋印、球印，无乱刻乱画现象；草坪内无杂物。",
    "周四，卫生大扫除",
    "平时抽查",
    "地面无垃圾、无污水 、 无痰迹， 地面干净无尘土",
    "床下物品摆放整齐；被褥干净、叠放整齐，床上其他杂物或书籍、衣物摆放整齐",
    "天棚、墙角无蛛网、墙面布置合理，不私拉电线",
    "室内桌椅、书架、日用品等摆放整齐",
]
# One more box of the deductions lies outside the box that holds it, empty: it is no item's.
DEDUCTION_ITEMS = [
    MISCONDUCT,
    "乱涂乱踢，随处拍粉笔灰",
    "不按时打扫卫生",
    "卫生检查员不按时上交卫生检查结果表，影响卫生成绩公布",
    "卫生委员不履行请假手续，无故不参加卫生工作会议",
    "其它破坏环境卫生的不文明行为",
    "有另派任务，酌情加分",
]
SORT = "数字排序 "

# Answers to ITEM in turn, each by AT-SPI's action or by a real click; after each, it alone
# of the item's three answers is checked. The last one, 达成, earns the item's 2 points.
ANSWERS = [("一半", "action"), ("未达成", "click"), ("达成", "action")]


def pump():
    """Delivers the AT-SPI events that have come to the listeners."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, probe, program):
    """probe()'s first true value, polled until TIMEOUT."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        pump()
        if program.poll() is not None:
            raise Failure(f"the program ended (exit code {program.returncode}) "
                          f"while waiting for {what}")
        try:
            found = probe()
        except (GLib.Error, LookupError):  # an object that went while it was read
            found = None
        if found:
            return found
        time.sleep(0.05)
    raise Failure(f"{what} did not come within {TIMEOUT:.0f} s")


def has(accessible, state):
    return accessible.getState().contains(state)


def gone(accessible):
    try:
        return not has(accessible, pyatspi.STATE_SHOWING) or has(accessible, pyatspi.STATE_DEFUNCT)
    except GLib.Error:
        return True


def role(accessible):
    """The role as at-spi enumerates it, in words ("push button" for ROLE_PUSH_BUTTON): the
    name at-spi2-core gives a role differs between its releases ("button" from 2.56 on)."""
    return str(pyatspi.Role(int(accessible.getRole())))[len("ROLE_"):].lower().replace("_", " ")


def find(root, kind, name):
    return pyatspi.findDescendant(
        root, lambda a: a is not None and role(a) == kind and a.name == name and
        has(a, pyatspi.STATE_SHOWING))


def unnamed_focusable(root):
    """What the keyboard can reach in root, shown or not, and a screen reader would announce
    without a name."""
    return [role(a) for a in pyatspi.findAllDescendants(
        root, lambda a: a is not None and has(a, pyatspi.STATE_FOCUSABLE) and not a.name)]


def check_all_named(root):
    unnamed = unnamed_focusable(root)
    check(not unnamed, f"「{root.name}」 has focusable objects without a name: {unnamed}")


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def action_names(accessible):
    action = accessible.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def press(accessible):
    """Qt names the action "Press"; GTK and others "press" or "click"."""
    names = [n.lower() for n in action_names(accessible)]
    for name in ("press", "click"):
        if name in names:
            accessible.queryAction().doAction(names.index(name))
            return
    raise Failure(f"{role(accessible)} 「{accessible.name}」 offers no press action, "
                  f"only {action_names(accessible)}")


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True)


def click(accessible):
    # On the circle of a radio button, which sits at the left, vertically centred.
    x, y, _, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", x + 7, y + height // 2, "click", "1")


def right_click(accessible):
    x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", x + width // 2, y + height // 2, "click", "3")


class ChildrenAdded:
    """The objects a screen reader is told were added to the application's children."""

    def __init__(self):
        self.roles = []
        pyatspi.Registry.registerEventListener(self.received, "object:children-changed:add")

    def received(self, event):
        try:
            if role(event.source) == "application":
                self.roles.append(role(event.any_data))
        except (GLib.Error, AttributeError):  # gone before it was read
            pass


def start_accessibility_bus():
    """Starts the AT-SPI bus launcher through the session bus, as an assistive tool does;
    Qt connects to it only once it runs."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    try:
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                    "GetAddress", None, GLib.VariantType("(s)"),
                                    Gio.DBusCallFlags.NONE, int(TIMEOUT * 1000), None)
    except GLib.Error as error:
        raise Failure(f"the AT-SPI bus launcher did not start: {error.message}")
    if not address.unpack()[0]:
        raise Failure("the AT-SPI bus launcher gave no address")


def start_program(binary, runtime_dir):
    env = dict(os.environ,
               QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               # The program must reach neither the real system bus nor a real browser.
               DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent/no-system-bus-in-tests",
               PATH=os.path.join(HERE, "fakebin") + os.pathsep + os.environ["PATH"],
               XDG_RUNTIME_DIR=runtime_dir,
               LANG="C.UTF-8", LC_ALL="C.UTF-8")
    for name in ("BROWSER", "DEFAULT_BROWSER"):
        env.pop(name, None)
    return subprocess.Popen([binary], env=env, stdin=subprocess.DEVNULL)


def application(program):
    def probe():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == program.pid and app.childCount:
                return app
        return None
    return wait_for("the program on the AT-SPI bus", probe, program)


def window(app, program, kind, name, exclude=()):
    def probe():
        for child in app:
            if (child is not None and role(child) == kind and child.name == name and
                    has(child, pyatspi.STATE_SHOWING) and child not in exclude):
                return child
        return None
    return wait_for(f"{kind} 「{name}」", probe, program)


def control(program, root, kind, name):
    return wait_for(f"{kind} 「{name}」 in 「{root.name}」", lambda: find(root, kind, name),
                    program)


def read_message(app, program, expected, behind=()):
    """What a screen reader says of a message box: its labels, and the program's windows
    `behind` it as disabled while it is up. Then its button is pressed."""
    box = window(app, program, "alert", "信息：")
    check_all_named(box)
    for frame in behind:
        check(not has(frame, pyatspi.STATE_ENABLED) and not has(frame, pyatspi.STATE_SENSITIVE),
              f"「{frame.name}」 reads as enabled while the message box is up")
    said = [a.name for a in pyatspi.findAllDescendants(
        box, lambda a: role(a) == "label" and a.name and has(a, pyatspi.STATE_SHOWING))]
    check(said == [expected], f"the message box reads {said}, not [{expected!r}]")
    buttons = pyatspi.findAllDescendants(box, lambda a: role(a) == "push button")
    if len(buttons) != 1:
        raise Failure(f"the message box has {len(buttons)} buttons, not one")
    press(buttons[0])
    wait_for("the message box to close", lambda: gone(box), program)


def close(program, frame):
    """Esc in the window once it has the keyboard, until the window or the program is gone.
    When a window closes, the window manager may move the keyboard once more after Qt has
    reported the next one active, and an Esc sent in between is lost: so it is sent again,
    but only while the window is still there and active."""
    name = frame.name
    for _ in range(3):
        wait_for(f"「{name}」 to be active", lambda: has(frame, pyatspi.STATE_ACTIVE), program)
        xdotool("key", "Escape")
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            if program.poll() is not None or gone(frame):
                return
            time.sleep(0.05)
    raise Failure(f"Esc did not close 「{name}」")


def main_window_checks(app, program):
    main = window(app, program, "frame", MAIN)
    for kind, name, text in MAIN_CONTROLS:
        found = find(main, kind, name)
        if not check(found is not None, f"the main window has no {kind} 「{name}」"):
            continue
        if kind == "push button":
            check("press" in [n.lower() for n in action_names(found)],
                  f"button 「{name}」 offers no press action: {action_names(found)}")
        if text is not None:
            check(text_of(found) == text,
                  f"edit box 「{name}」 reads {text_of(found)!r}, not {text!r}")
    score = find(main, "text", "得分")
    check(score is None or has(score, pyatspi.STATE_READ_ONLY), "the score box is not read-only")

    # The clock label: its name is the time it shows, and follows it as it runs.
    clock = wait_for("the clock label", lambda: pyatspi.findDescendant(
        main, lambda a: role(a) == "label" and
        (a.name == "正在加载时间..............." or CLOCK.fullmatch(a.name))), program)
    first = wait_for("the clock to show the time",
                     lambda: CLOCK.fullmatch(clock.name) and clock.name, program)
    wait_for("the clock to move on",
             lambda: CLOCK.fullmatch(clock.name) and clock.name != first, program)
    return main


def answer_checks(app, program, checklist):
    # The item's label is there to read, and each answer's name says what it answers.
    check(find(checklist, "label", ITEM) is not None, f"the checklist has no label 「{ITEM}」")
    radios = {answer: control(program, checklist, "radio button", f"{answer}：{ITEM}")
              for answer in ("达成", "未达成", "一半")}
    for answer, radio in radios.items():
        check(not has(radio, pyatspi.STATE_CHECKED), f"「{answer}」 is checked at the opening")
    for answer, how in ANSWERS:
        if how == "action":
            press(radios[answer])
        else:
            click(radios[answer])
        wait_for(f"「{answer}」 checked by {how}",
                 lambda: has(radios[answer], pyatspi.STATE_CHECKED), program)
        checked = [a for a, radio in radios.items() if has(radio, pyatspi.STATE_CHECKED)]
        check(checked == [answer],
              f"after 「{answer}」 by {how}, the checked answers are {checked}")


def drive(binary):
    start_accessibility_bus()
    with tempfile.TemporaryDirectory() as runtime_dir:
        program = start_program(binary, runtime_dir)
        try:
            drive_program(program)
            program.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after its main window closed")
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
    check(program.returncode == 0, f"the program ended with exit code {program.returncode}")


def popups(app):
    return [c for c in app if c is not None and role(c) == "popup menu"]


def context_menu_checks(app, program, main, added):
    """Each edit box's context menu is one of the application's children while it is open,
    and its items read as a menu's items, with the words of their captions."""
    for box_name, how, expected, leave in CONTEXT_MENUS:
        box = control(program, main, "text", box_name)
        what = f"the context menu of 「{box_name}」 opened by {how}"
        wait_for(f"「{MAIN}」 to be active", lambda: has(main, pyatspi.STATE_ACTIVE), program)
        added.roles.clear()
        if how == "right-click":
            right_click(box)
        else:
            box.queryComponent().grabFocus()
            wait_for(f"「{box_name}」 focused", lambda: has(box, pyatspi.STATE_FOCUSED), program)
            xdotool("key", how)
        menu = wait_for(f"{what} among the program's windows",
                        lambda: next(iter(popups(app)), None), program)
        check(menu.parent == app and app[menu.getIndexInParent()] == menu,
              f"{what} does not name the application as the parent it is a child of")
        wait_for(f"the application told of {what}",
                 lambda: "popup menu" in added.roles, program)

        items = list(menu)
        read = [(role(item), item.name) for item in items]
        check(read == [("separator", "") if n is None else ("menu item", n) for n in expected],
              f"{what} reads {read}")
        check(all(item.parent == menu for item in items),
              f"the items of {what} do not name it as their parent")
        if any(has(item, pyatspi.STATE_ENABLED) for item in items):
            # The keyboard moves through the items, and the screen reader hears the one it is on.
            xdotool("key", "Down")
            focused = wait_for(f"an item of {what} focused by Down", lambda: next(
                (i for i in items if has(i, pyatspi.STATE_FOCUSED)), None), program)
            check(role(focused) == "menu item" and focused.name,
                  f"Down in {what} reaches {role(focused)} 「{focused.name}」")

        if leave == "Escape":
            xdotool("key", "Escape")
        else:
            item = items[expected.index(leave)]
            binding = item.queryAction().getKeyBinding(0)
            check(binding == "Ctrl+A", f"「{leave}」 in {what} gives the key binding {binding!r}")
            press(item)
        wait_for(f"{what} to close by {leave}", lambda: not popups(app), program)
        if leave == "全选":
            text = box.queryText()
            selection = text.getSelection(0) if text.getNSelections() else None
            check(selection == (0, text.characterCount),
                  f"「{leave}」 in {what} selects {selection}, not all of 「{box_name}」")


def keyboard_checks(program, main):
    """The browser box takes the keyboard focus after 联系作者, and says what it is."""
    contact = control(program, main, "push button", "联系作者")
    browser = control(program, main, "document web", "联系作者网页")
    contact.queryComponent().grabFocus()
    wait_for("「联系作者」 focused", lambda: has(contact, pyatspi.STATE_FOCUSED), program)
    xdotool("key", "Tab")
    wait_for("the browser box focused by Tab", lambda: has(browser, pyatspi.STATE_FOCUSED), program)
    check(browser.description, "the browser box does not say that it stays empty")


def grouping_checks(window, items, unnamed=0):
    """Each bare group box is a grouping named after the item whose answers it holds."""
    groups = pyatspi.findAllDescendants(window, lambda a: role(a) == GROUPING)
    names = sorted(group.name for group in groups if group.name)
    check(names == sorted(items), f"the groupings of 「{window.name}」 are named {names}")
    check(len(groups) - len(names) == unnamed,
          f"「{window.name}」 has {len(groups) - len(names)} groupings without a name")
    for group in groups:
        answers = [a.name for a in group if role(a) == "radio button"]
        check(not group.name or all(a.endswith("：" + group.name) for a in answers),
              f"the grouping 「{group.name}」 holds the answers {answers}")


def sort_window_checks(app, program, main):
    press(control(program, main, "push button", "进入分数排序"))
    sort = window(app, program, "frame", SORT)
    control(program, sort, "push button", "排序")
    check_all_named(sort)
    close(program, sort)


def drive_program(program):
    added = ChildrenAdded()
    app = application(program)
    main = main_window_checks(app, program)
    score = control(program, main, "text", "得分")
    check_all_named(main)
    keyboard_checks(program, main)
    context_menu_checks(app, program, main, added)
    sort_window_checks(app, program, main)

    # 计算, pressed as a screen reader presses it, opens the checklist.
    press(control(program, main, "push button", "计算"))
    checklist = window(app, program, "frame", CHECKLIST)
    answer_checks(app, program, checklist)
    grouping_checks(checklist, CHECKLIST_ITEMS)
    check_all_named(checklist)

    press(control(program, checklist, "push button", "提交"))
    read_message(app, program, "提交成功，请填写分数扣除  ", behind=(main, checklist))

    # The deductions: one misconduct costs 1 point, and the window must be submitted.
    deductions = window(app, program, "frame", CHECKLIST, exclude=(checklist,))
    grouping_checks(deductions, DEDUCTION_ITEMS, unnamed=1)
    check_all_named(deductions)
    misconduct = control(program, deductions, "radio button", f"是：{MISCONDUCT}")
    press(misconduct)
    wait_for("the misconduct answered 是", lambda: has(misconduct, pyatspi.STATE_CHECKED), program)
    submit = control(program, deductions, "push button", "提交")
    press(submit)
    wait_for("the deductions submitted", lambda: not has(submit, pyatspi.STATE_ENABLED), program)
    close(program, deductions)
    close(program, checklist)

    # 2 points less 1: the score box and both score messages say so.
    read_message(app, program, "本班得分：1         请记录", behind=(main,))
    check(text_of(score) == "1", f"the score box reads {text_of(score)!r} during the score")
    read_message(app, program, "本班得分：1         请迅速记录到纸张上！", behind=(main,))
    wait_for("the main window enabled again", lambda: has(main, pyatspi.STATE_ENABLED), program)
    wait_for("the score box back at 0", lambda: text_of(score) == "0", program)
    close(program, main)  # which ends the program


def main():
    if len(sys.argv) != 2:
        print("usage: test_accessibility.py BINARY", file=sys.stderr)
        return 2
    return run("test_accessibility", lambda: drive(sys.argv[1]))


if __name__ == "__main__":
    sys.exit(main())
