"""Reads the Windows program through UI Automation, as Narrator and NVDA read it on Windows.

    run_x11.sh python3 test_uia.py UIA_DUMP_EXE PROGRAM_FOLDER

Starts PROGRAM_FOLDER/hygiene-inspection.exe under wine (10 or later: earlier wines serve no UI
Automation client) in a fresh prefix, on the display that run_x11.sh gives, and reads its
windows with uia_dump.exe, a UI Automation client built for the program's bitness. The main
window is read at its opening; the checklist is opened by a real click on 进入填写各个项目 at
the rectangle UI Automation reports for it, read, and closed with Esc; then the main window,
which ends the program with exit code 0. The contact button and the restart button are never
pressed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# outside_checks.py lies beside this script where uia-test.sh copies them, one folder up in the
# work tree.
sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from outside_checks import Failure, check, failures, run  # noqa: E402

# wine starts slowly on a busy machine, and its first start in a fresh prefix more so.
TIMEOUT = 60.0
PREFIX_TIMEOUT = 300.0

MAIN = "体育卫生检查系统"
CHECKLIST = "卫生检查统计系统"
CLOCK = re.compile(r"\d{4}年\d{1,2}月\d{1,2}日\d{1,2}时\d{1,2}分\d{1,2}秒")
LOADING = "正在加载时间..............."

# What a screen reader is told of each control of the main window at its opening: the
# automation id (the control's name in the window's definition), the control type, the name
# (a pattern for the clock), and where the control lies in the window's client area, or None
# for the two controls that lie outside the window. All are enabled.
MAIN_CONTROLS = [
    ("按钮1", "Button", "计算", (315, 2, 88, 24)),
    ("按钮3", "Button", "联系作者", (360, 32, 80, 24)),
    ("按钮4", "Button", "进入分数排序", (8, 168, 232, 24)),
    ("按钮5", "Button", "进入填写各个项目", (8, 144, 144, 24)),
    ("按钮6", "Button", "分数扣除", (152, 144, 72, 24)),
    ("编辑框1", "Edit", "广告", (8, 2, 304, 24)),
    ("编辑框4", "Edit", "得分", (64, 34, 96, 20)),
    ("编辑框5", "Edit", "说明", (0, 64, 456, 64)),
    ("编辑框2", "Edit", "作者的联系账号", None),
    ("超文本浏览框1", "Document", "联系作者网页", None),
    ("标签3", "Text", "得分：", (11, 32, 32, 24)),
    ("标签4", "Text", re.compile(f"{re.escape(LOADING)}|{CLOCK.pattern}"), (248, 176, 176, 16)),
    ("透明标签1", "Text", "说明↑", (312, 128, 144, 40)),
]
# The first control of the keyboard order has the focus when the window opens.
MAIN_FOCUS = "编辑框1"
# The control that opens the checklist; its rectangle is where the test clicks.
OPEN_CHECKLIST = "按钮5"

# The checklist's twelve items: the label that reads the item, the group box that holds its
# answers (None where they lie on the window itself) and its answers' radio buttons. Every
# answer's name is the answer followed by "：" and the item, so that a screen reader that reads
# one radio button on its own still says which item it answers; a group box is named after its
# item. Rectangles are in the window's client area, a radio button's in its group box.
ACHIEVED, MISSED, HALF = "达成", "未达成", "一半"
CHECKLIST_ITEMS = [
    ("标签1", "室内、室外走廊地面清洁无杂物、无积水、无卫生死角。卫生工具摆放整齐，垃圾及时清理",
     (8, 72, 480, 16), ("分组框2", (496, 61, 200, 27)),
     [("单选框1", ACHIEVED, (8, 8, 56, 16)), ("单选框2", MISSED, (64, 8, 56, 16)),
      ("单选框25", HALF, (120, 8, 48, 16))]),
    ("标签2", "室内外瓷砖、墙壁无灰尘、无粉笔灰、无蜘蛛网、无鞋印、无球印，无乱写乱画、乱贴乱挂现象；"
     "门窗玻璃明净无污渍，窗台干净无尘土。",
     (8, 92, 728, 24), ("分组框1", (744, 88, 168, 32)),
     [("单选框4", ACHIEVED, (2, 11, 48, 16)), ("单选框8", MISSED, (50, 11, 64, 16)),
      ("单选框28", HALF, (104, 11, 48, 16))]),
    ("标签4", "周四，卫生大扫除", (8, 128, 104, 16), ("分组框4", (120, 112, 168, 32)),
     [("单选框11", ACHIEVED, (8, 8, 48, 16)), ("单选框6", MISSED, (56, 8, 64, 16)),
      ("单选框30", HALF, (112, 8, 48, 16))]),
    ("标签3", "桌椅摆放整齐，讲台上物品摆放整齐，讲台下无杂物。",
     (8, 152, 288, 16), ("分组框3", (304, 144, 200, 32)),
     [("单选框3", ACHIEVED, (8, 8, 64, 16)), ("单选框7", MISSED, (72, 8, 64, 16)),
      ("单选框29", HALF, (128, 8, 48, 16))]),
    ("标签5", "平时抽查", (8, 184, 56, 16), ("分组框5", (72, 168, 200, 32)),
     [("单选框10", ACHIEVED, (8, 8, 64, 16)), ("单选框5", MISSED, (80, 8, 64, 16)),
      ("单选框31", HALF, (136, 8, 48, 16))]),
    ("标签6", "清扫及时，清扫后洒水；地面无杂物、无积水；楼梯无杂物、无积水，扶手干净，墙壁、瓷砖无污渍、"
     "无蛛网、灰尘，无鞋印、球印，无乱刻乱画现象；草坪内无杂物。",
     (0, 250, 880, 16), ("分组框8", (648, 264, 184, 32)),
     [("单选框9", ACHIEVED, (8, 8, 48, 16)), ("单选框12", MISSED, (64, 8, 72, 16)),
      ("单选框32", HALF, (128, 8, 48, 16))]),
    # Two of the box's answers lie beyond its right edge: clipped away, never seen.
    ("标签7", "周四，卫生大扫除", (8, 296, 104, 16), ("分组框7", (112, 272, 224, 40)),
     [("单选框16", ACHIEVED, (8, 16, 64, 16)), ("单选框17", ACHIEVED, None),
      ("单选框21", MISSED, (72, 16, 64, 16)), ("单选框22", MISSED, None),
      ("单选框33", HALF, (144, 16, 48, 16))]),
    # 达成 and 未达成 lie on the window, over the box that holds 一半 alone.
    ("标签8", "平时抽查", (8, 323, 56, 16), ("分组框10", (64, 312, 232, 32)),
     [("单选框26", ACHIEVED, (72, 320, 64, 16), "window"),
      ("单选框27", MISSED, (144, 320, 64, 16), "window"),
      ("单选框34", HALF, (168, 8, 48, 16))]),
    ("标签9", "地面无垃圾、无污水 、 无痰迹， 地面干净无尘土",
     (16, 401, 272, 24), ("分组框13", (304, 393, 192, 32)),
     [("单选框15", ACHIEVED, (8, 8, 64, 16)), ("单选框20", MISSED, (72, 8, 64, 16)),
      ("单选框35", HALF, (136, 8, 48, 16))]),
    ("标签10", "床下物品摆放整齐；被褥干净、叠放整齐，床上其他杂物或书籍、衣物摆放整齐",
     (16, 431, 424, 24), ("分组框11", (504, 422, 200, 32)),
     [("单选框13", ACHIEVED, (8, 9, 64, 16)), ("单选框19", MISSED, (72, 8, 64, 16)),
      ("单选框36", HALF, (136, 8, 48, 16))]),
    ("标签11", "天棚、墙角无蛛网、墙面布置合理，不私拉电线",
     (16, 461, 256, 24), ("分组框6", (288, 453, 200, 32)),
     [("单选框14", ACHIEVED, (8, 8, 64, 16)), ("单选框18", MISSED, (72, 8, 64, 16)),
      ("单选框37", HALF, (136, 8, 48, 16))]),
    ("标签12", "室内桌椅、书架、日用品等摆放整齐",
     (16, 493, 208, 24), ("分组框9", (224, 486, 184, 32)),
     [("单选框23", ACHIEVED, (8, 8, 64, 16)), ("单选框24", MISSED, (72, 8, 64, 16)),
      ("单选框38", HALF, (128, 8, 48, 16))]),
]
# The checklist's other controls, read as the main window's are.
CHECKLIST_CONTROLS = [
    ("按钮1", "Button", "提交", (40, 522, 864, 48)),
    ("标签13", "Text", "教室卫生", (8, 8, 200, 48)),
    ("标签14", "Text", "清洁区卫生", (16, 208, 128, 40)),
    ("标签15", "Text", "宿舍卫生", (16, 345, 120, 56)),
    ("标签16", "Text", "第一次使用请先手动计算一遍，避免当前电脑所带来的不必要的麻烦！", (536, 392, 376, 16)),
    ("标签17", "Text", "请一次写好，否则程序会出BUG（漏洞）", (536, 408, 216, 16)),
    ("标签18", "Text", "←←←", (448, 431, 56, 24)),
    ("标签19", "Text", "谢谢", (768, 440, 112, 64)),
    ("标签20", "Text", "与卫生评判可能不同，请联系作者投稿提出建议！", (512, 328, 264, 24)),
    # The decorative picture says nothing, and has no name to say.
    ("图片框1", "Group", "", (520, 128, 352, 112)),
]
CHECKLIST_FOCUS = "按钮1"

# A control's name in a window's definition: its kind's Chinese name and a number.
CONTROL_NAME = re.compile(r"[\u4e00-\u9fff]+\d+")
# The control types that take the keyboard focus: a screen reader announces each by its name.
TAB_STOPS = {"Button", "Edit", "RadioButton", "CheckBox", "Document"}


class Unsettled(Exception):
    """UI Automation could not read a window that was opening or closing as it was read."""


class Element:
    def __init__(self, fields, parent):
        # Whether an element is off screen is not read: Qt says no for the radio buttons that
        # their group box clips away.
        depth, self.type, self.name, self.id, enabled, focusable, focused, _, rect = fields
        self.depth = int(depth)
        self.enabled, self.focusable, self.focused = (
            {"1": True, "0": False}.get(flag) for flag in (enabled, focusable, focused))
        self.rect = None if rect == "?" else tuple(int(n) for n in rect.split(","))
        self.parent = parent
        self.children = []

    def __repr__(self):
        return f"{self.type} 「{self.name}」 ({self.id or 'no id'})"

    def descendants(self):
        for child in self.children:
            yield child
            yield from child.descendants()


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "r": "\r"}.get(m[1], m[1]), text)


def parse(output):
    """The windows of a dump, each with its elements as a tree."""
    windows, path = [], []
    for line in output.splitlines():
        fields = [unescape(f) for f in line.split("\t")]
        if len(fields) != 9:
            raise Failure(f"uia_dump wrote a line of {len(fields)} fields: {line!r}")
        depth = int(fields[0])
        if depth > len(path):
            raise Failure(f"uia_dump skipped a level: {line!r}")
        del path[depth:]
        element = Element(fields, path[-1] if path else None)
        if path:
            path[-1].children.append(element)
        else:
            windows.append(element)
        path.append(element)
    return windows


class Program:
    def __init__(self, client, folder, prefix):
        self.client = client
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG="-all",
                        # wine converts titles and file names by the locale's character set.
                        LC_ALL="C.UTF-8",
                        # No Mono or Gecko: nothing here needs them, and wine would offer them.
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        # run_x11.sh names xcb, which the Windows Qt does not have.
        self.env.pop("QT_QPA_PLATFORM", None)
        # wineboot says what a prefix lacks (a 64-bit one without wine32: no syswow64), which
        # is no news unless it fails.
        boot = subprocess.run(["wine", "wineboot", "--init"], env=self.env,
                              timeout=PREFIX_TIMEOUT, capture_output=True)
        if boot.returncode != 0:
            raise Failure(f"wineboot ended with {boot.returncode}: "
                          f"{boot.stderr.decode(errors='replace').strip()}")
        # A crash ends with a backtrace on stderr instead of a dialog that waits forever.
        subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v",
                        "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"],
                       env=self.env, check=True, timeout=PREFIX_TIMEOUT,
                       stdout=subprocess.DEVNULL)
        self.last = {}  # what uia_dump last read of each title, shown when a check fails
        self.process = subprocess.Popen(["wine", os.path.join(folder, "hygiene-inspection.exe")],
                                        env=self.env, cwd=folder, stdin=subprocess.DEVNULL)

    def windows(self, title):
        """The program's top-level windows titled title as UI Automation reads them."""
        try:
            run = subprocess.run(["wine", self.client, title], env=self.env, timeout=TIMEOUT,
                                 capture_output=True)
        except subprocess.TimeoutExpired:
            raise Failure(f"uia_dump did not read 「{title}」 within {TIMEOUT:.0f} s")
        if run.returncode == 2:
            return []
        if run.returncode != 0:
            raise Unsettled(f"uia_dump ended with {run.returncode}: "
                            f"{run.stderr.decode(errors='replace').strip()}")
        self.last[title] = run.stdout.decode("utf-8")
        return parse(self.last[title])

    def wait_for(self, what, probe, within=TIMEOUT):
        """probe()'s first true value, polled for `within` seconds."""
        deadline = time.monotonic() + within
        unsettled = ""
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise Failure(f"the program ended (exit code {self.process.returncode}) "
                              f"while waiting for {what}")
            try:
                found = probe()
            except Unsettled as error:
                found, unsettled = None, f" ({error})"
            if found:
                return found
            time.sleep(0.2)
        raise Failure(f"{what} did not come within {within:.0f} s{unsettled}")

    def window(self, title, ready):
        """The one window titled title, once ready(window) holds: a window's elements come
        a moment after the window itself."""
        def probe():
            found = self.windows(title)
            if len(found) > 1:
                raise Failure(f"{len(found)} windows are titled 「{title}」")
            return found[0] if found and ready(found[0]) else None
        return self.wait_for(f"the window 「{title}」", probe)

    def close(self, title):
        """Esc in the window once it has the keyboard, until the window or the program is
        gone. When a window closes, the window manager may move the keyboard once more after
        the next window has taken it, and an Esc sent in between is lost: so it is sent again,
        but only while the window is still there with the keyboard."""
        for _ in range(3):
            self.window(title, lambda w: w.focused)
            xdotool("key", "Escape")
            try:
                self.wait_for(f"「{title}」 to close", lambda: not self.windows(title),
                              within=5)
                return
            except Failure:
                if self.process.poll() is not None:
                    return
        raise Failure(f"Esc did not close 「{title}」")

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        subprocess.run(["wineserver", "--kill"], env=self.env, check=False)


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True)


def click(element):
    left, top, width, height = element.rect
    xdotool("mousemove", left + width // 2, top + height // 2, "click", "1")


def by_id(window):
    """The window's elements by their control's name. Qt's automation id is the path of object
    names from the window down, "分组框9.单选框24" for a radio button in a group box: the
    element's place in the tree must agree with it."""
    elements = {}
    for element in window.descendants():
        if not element.id:
            continue
        *path, name = element.id.split(".")
        above = element.parent
        containers = []
        while above is not window and above is not None:
            containers.insert(0, above.id.split(".")[-1])
            above = above.parent
        check(path == containers, f"{element} lies in {containers or 'the window'}")
        check(name not in elements, f"two elements of 「{window.name}」 are {name}")
        elements[name] = element
    return elements


def name_matches(expected, name):
    return expected.fullmatch(name) if isinstance(expected, re.Pattern) else name == expected


def check_window(window, title):
    check(window.type == "Window" and window.name == title,
          f"the window 「{title}」 reads as {window}")


def check_named(window):
    """Nothing the keyboard reaches, and no text, is without a name for a screen reader."""
    unnamed = [e for e in window.descendants()
               if (e.focusable or e.type in TAB_STOPS or e.type == "Text") and not e.name.strip()]
    check(not unnamed, f"「{window.name}」 has controls without a name: {unnamed}")


def check_controls(window, table, elements):
    """Each control of the table has its type and name, is enabled, and lies where the window's
    layout puts it."""
    origin = window.rect[:2]
    for control_id, kind, name, rect in table:
        element = elements.get(control_id)
        if not check(element is not None, f"「{window.name}」 has no {control_id} ({kind} {name})"):
            continue
        check(element.type == kind and name_matches(name, element.name),
              f"{control_id} of 「{window.name}」 reads as {element}, not {kind} 「{name}」")
        check(element.enabled is True, f"{element} of 「{window.name}」 is not enabled")
        check(element.focusable is (kind in TAB_STOPS),
              f"{element} of 「{window.name}」 is {'' if element.focusable else 'not '}"
              f"keyboard-focusable")
        if rect is not None:
            check(placed(element, origin, rect),
                  f"{element} of 「{window.name}」 lies at {relative(element, origin)}, not {rect}")


def relative(element, origin):
    """Where element lies relative to origin, its window's own element: that covers the
    window's client area, where the definition places the controls."""
    return (element.rect[0] - origin[0], element.rect[1] - origin[1], *element.rect[2:])


def placed(element, origin, rect):
    """Whether element lies at rect, relative to origin. The program grows a one-line edit box
    that its definition makes lower than one line of its font, so that the text fits."""
    at = relative(element, origin)
    if element.type == "Edit" and rect[3] < 24:
        return at[:3] == rect[:3] and at[3] >= rect[3]
    return at == rect


def check_focus(window, expected):
    """The active window has the focus, and in it one control: the expected one."""
    focused = [e for e in window.descendants() if e.focused]
    check(window.focused and [e.id.split(".")[-1] for e in focused] == [expected],
          f"at the opening of 「{window.name}」 the focus is on {focused}, not {expected}")


def check_all_known(window, known):
    """Every control of the window's definition that a screen reader reaches is one the tables
    know, so that none goes unread; Qt's own parts of a control (an edit box's scroll bar) are
    not the definition's."""
    unknown = [e for e in window.descendants()
               if CONTROL_NAME.fullmatch(e.id.split(".")[-1]) and e.id.split(".")[-1] not in known]
    check(not unknown, f"「{window.name}」 has controls the test does not know: {unknown}")


def main_window_checks(program):
    main = program.window(MAIN, lambda w: any(e.type == "Button" for e in w.descendants()))
    check_window(main, MAIN)
    elements = by_id(main)
    check_controls(main, MAIN_CONTROLS, elements)
    check_named(main)
    check_all_known(main, {control[0] for control in MAIN_CONTROLS})
    # The focus comes with the window's activation by the window manager.
    main = program.window(MAIN, lambda w: any(e.focused for e in w.descendants()))
    check_focus(main, MAIN_FOCUS)

    # The clock label's name is the time it shows, and follows it as it runs.
    def clock():
        label = by_id(program.window(MAIN, lambda w: True)).get("标签4")
        return label.name if label and CLOCK.fullmatch(label.name) else None
    first = program.wait_for("the clock to show the time", clock)
    program.wait_for("the clock to move on", lambda: clock() not in (None, first))
    return main


def checklist_checks(program, checklist):
    check_window(checklist, CHECKLIST)
    elements = by_id(checklist)
    check_controls(checklist, CHECKLIST_CONTROLS, elements)
    check_named(checklist)
    known = {control[0] for control in CHECKLIST_CONTROLS}
    origin = checklist.rect[:2]
    for label_id, item, label_rect, (group_id, group_rect), answers in CHECKLIST_ITEMS:
        label, group = elements.get(label_id), elements.get(group_id)
        if check(label is not None, f"the checklist has no label {label_id} 「{item}」"):
            check(label.type == "Text" and label.name == item,
                  f"the label {label_id} of 「{item}」 reads as {label}")
        if check(group is not None, f"the checklist has no group box {group_id} for 「{item}」"):
            check(group.type == "Group" and group.name == item,
                  f"the group box {group_id} of 「{item}」 reads as {group}")
        for answer in answers:
            radio_id, word, rect = answer[:3]
            in_window = answer[3:] == ("window",)
            known.add(radio_id)
            radio = elements.get(radio_id)
            if not check(radio is not None, f"the checklist has no {radio_id} ({word}：{item})"):
                continue
            check(radio.type == "RadioButton" and radio.name == f"{word}：{item}",
                  f"{radio_id} reads as {radio}, not RadioButton 「{word}：{item}」")
            check(radio.enabled is True and radio.focusable is True and not radio.focused,
                  f"{radio} is {'' if radio.enabled else 'not '}enabled, "
                  f"{'' if radio.focusable else 'not '}focusable and "
                  f"{'' if radio.focused else 'not '}focused at the opening")
            container = checklist if in_window else group
            check(radio.parent is container,
                  f"{radio} lies in {radio.parent}, not in {container}")
            if rect is not None and group is not None:
                base = (0, 0) if in_window else group_rect[:2]
                expected = (base[0] + rect[0], base[1] + rect[1], rect[2], rect[3])
                check(placed(radio, origin, expected),
                      f"{radio} lies at {relative(radio, origin)}, not {expected}")
        for element, rect in ((label, label_rect), (group, group_rect)):
            if element is not None:
                check(placed(element, origin, rect),
                      f"{element} lies at {relative(element, origin)}, not {rect}")
        known.update((label_id, group_id))
    check_all_known(checklist, known)
    check_focus(checklist, CHECKLIST_FOCUS)


def drive(client, folder):
    prefix = tempfile.mkdtemp(prefix="uia-prefix.")
    program = None
    try:
        program = Program(client, folder, prefix)
        main = main_window_checks(program)

        # As a user opens the checklist: a click on the button, where UI Automation says it is.
        click(by_id(main)[OPEN_CHECKLIST])
        checklist = program.window(CHECKLIST, lambda w: any(e.focused for e in w.descendants()))
        checklist_checks(program, checklist)
        # The main window waits behind the checklist, closed to input.
        behind = program.window(MAIN, lambda w: True)
        enabled = [e for e in [behind, *behind.descendants()] if e.enabled]
        check(not enabled, f"while the checklist is open, the main window has enabled {enabled}")

        program.close(CHECKLIST)
        program.window(MAIN, lambda w: w.enabled)
        program.close(MAIN)  # which ends the program
        program.process.wait(timeout=TIMEOUT)
        check(program.process.returncode == 0,
              f"the program ended with exit code {program.process.returncode}")
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after its main window closed")
    finally:
        if program is not None:
            program.end()
            if failures:
                for title, dump in program.last.items():
                    print(f"What uia_dump last read of 「{title}」:\n{dump}", file=sys.stderr)
        shutil.rmtree(prefix, ignore_errors=True)


def main():
    if len(sys.argv) != 3:
        print("usage: test_uia.py UIA_DUMP_EXE PROGRAM_FOLDER", file=sys.stderr)
        return 2
    return run("test_uia", lambda: drive(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))


if __name__ == "__main__":
    sys.exit(main())
