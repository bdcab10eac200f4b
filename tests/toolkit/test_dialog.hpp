#pragma once

#include <QProgressBar>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/template_dialog.hpp"

// A small dialog with every kind of control the builder makes, a field map
// over all of them, and a record of the events it received.
namespace TestControl {
inline constexpr int apply = 1;
inline constexpr int cancel = 2;
inline constexpr int go = 3;  // the default button
inline constexpr int first = 1000;
inline constexpr int second = 1001;
inline constexpr int result = 1002;  // read-only
inline constexpr int notes = 1003;   // multi-line
inline constexpr int verticalBar = 1004;
inline constexpr int horizontalBar = 1005;
}  // namespace TestControl

inline constexpr unsigned testInput =
    ControlStyle::tabStop | ControlStyle::border | ControlStyle::autoHorizontalScroll;

inline constexpr ControlTemplate testControls[] = {
    {TestControl::apply, ControlKind::pushButton, "Apply", {100, 5, 40, 14}, ControlStyle::tabStop},
    {TestControl::cancel,
     ControlKind::pushButton,
     "Cancel",
     {100, 22, 40, 14},
     ControlStyle::tabStop},
    {noControlId, ControlKind::staticText, "&first", {5, 6, 22, 10}, 0},
    {TestControl::first, ControlKind::editField, "", {30, 5, 40, 12}, testInput},
    {TestControl::second, ControlKind::editField, "", {30, 20, 40, 12}, testInput},
    {TestControl::result,
     ControlKind::editField,
     "",
     {30, 35, 40, 12},
     testInput | ControlStyle::readOnly},
    {TestControl::notes,
     ControlKind::editField,
     "",
     {30, 50, 60, 30},
     testInput | ControlStyle::multiLine | ControlStyle::noWrap | ControlStyle::noScrollBars},
    {TestControl::verticalBar,
     ControlKind::progressBar,
     "",
     {5, 20, 8, 60},
     ControlStyle::vertical | ControlStyle::smooth | ControlStyle::border},
    {TestControl::horizontalBar,
     ControlKind::progressBar,
     "",
     {30, 85, 60, 6},
     ControlStyle::smooth},
    {TestControl::go,
     ControlKind::pushButton,
     "Go",
     {100, 39, 40, 14},
     ControlStyle::tabStop | ControlStyle::defaultButton},
};

inline constexpr DialogTemplate testTemplate{
    .caption = "Test dialog",
    .size = {150, 100},
    .style = DialogStyle::systemMenu | DialogStyle::minimizeButton | DialogStyle::fixedFrame |
             DialogStyle::centred | DialogStyle::ownTaskBarButton | DialogStyle::visible,
    .position = {0, 0},
    .fontPointSize = 8,
    .controls = testControls,
};

struct TestMembers {
    double first = 1.5;
    double second = -0.25;
    double result = 0.0;
    std::string notes;
    QProgressBar* verticalBar = nullptr;
};

inline FieldMember testFirst(TestMembers& m) {
    return &m.first;
}
inline FieldMember testSecond(TestMembers& m) {
    return &m.second;
}
inline FieldMember testResult(TestMembers& m) {
    return &m.result;
}
inline FieldMember testNotes(TestMembers& m) {
    return &m.notes;
}
inline FieldMember testBar(TestMembers& m) {
    return &m.verticalBar;
}

inline const std::array<FieldMapEntry<TestMembers>, 5> testFieldMap{{
    {TestControl::first, FieldExchange::number, &testFirst},
    {TestControl::second, FieldExchange::number, &testSecond},
    {TestControl::notes, FieldExchange::text, &testNotes},
    {TestControl::verticalBar, FieldExchange::control, &testBar},
    {TestControl::result, FieldExchange::number, &testResult},
}};

class TestDialog final : public TemplateDialog {
  public:
    explicit TestDialog(const DialogTemplate& dialogTemplate = testTemplate)
        : TemplateDialog(dialogTemplate) {
        setFieldMap(bindFieldMap<TestMembers>(testFieldMap, members));
    }

    TestMembers members;
    std::vector<int> commands;
    std::vector<int> changedFields;
    bool failApply = false;

  protected:
    void onCommand(int id) override {
        commands.push_back(id);
        if (id == TestControl::apply && failApply) {
            throw std::runtime_error("out of memory");
        }
        if (id == TestControl::cancel) {
            TemplateDialog::onCommand(id);
        }
    }
    void onFieldChanged(int id) override {
        changedFields.push_back(id);
        if (id == TestControl::first || id == TestControl::second) {
            readAllFields();
        }
    }
};
