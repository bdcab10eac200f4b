/*
 * Gives toolkit tests a TemplateDialog subclass driven by constant template data. The control ids
 * tie the parts together: testControls assigns them to widgets, testFieldMap links them to
 * accessors into TestMembers, and the dialog's overrides receive them back as arguments. The
 * constructor binds the map to the dialog's own members, so field texts and those variables can be
 * exchanged. A test can set failApply beforehand and read commands and changedFields afterwards.
 */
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

inline constexpr unsigned testInput = toolkit::ControlStyle::tabStop |
                                      toolkit::ControlStyle::border |
                                      toolkit::ControlStyle::autoHorizontalScroll;

// The order matters because the tab order follows it: Apply, Cancel, first, second, result, notes,
// Go. The label stands directly before the first field so that its access key leads there.
inline constexpr toolkit::ControlTemplate testControls[] = {
    {TestControl::apply,
     toolkit::ControlKind::pushButton,
     "Apply",
     {100, 5, 40, 14},
     toolkit::ControlStyle::tabStop},
    {TestControl::cancel,
     toolkit::ControlKind::pushButton,
     "Cancel",
     {100, 22, 40, 14},
     toolkit::ControlStyle::tabStop},
    {toolkit::noControlId, toolkit::ControlKind::staticText, "&first", {5, 6, 22, 10}, 0},
    {TestControl::first, toolkit::ControlKind::editField, "", {30, 5, 40, 12}, testInput},
    {TestControl::second, toolkit::ControlKind::editField, "", {30, 20, 40, 12}, testInput},
    {TestControl::result,
     toolkit::ControlKind::editField,
     "",
     {30, 35, 40, 12},
     testInput | toolkit::ControlStyle::readOnly},
    {TestControl::notes,
     toolkit::ControlKind::editField,
     "",
     {30, 50, 60, 30},
     testInput | toolkit::ControlStyle::multiLine | toolkit::ControlStyle::noWrap |
         toolkit::ControlStyle::noScrollBars},
    {TestControl::verticalBar,
     toolkit::ControlKind::progressBar,
     "",
     {5, 20, 8, 60},
     toolkit::ControlStyle::vertical | toolkit::ControlStyle::smooth |
         toolkit::ControlStyle::border},
    {TestControl::horizontalBar,
     toolkit::ControlKind::progressBar,
     "",
     {30, 85, 60, 6},
     toolkit::ControlStyle::smooth},
    {TestControl::go,
     toolkit::ControlKind::pushButton,
     "Go",
     {100, 39, 40, 14},
     toolkit::ControlStyle::tabStop | toolkit::ControlStyle::defaultButton},
};

inline constexpr toolkit::DialogTemplate testTemplate{
    .caption = "Test dialog",
    .size = {150, 100},
    .style = toolkit::DialogStyle::systemMenu | toolkit::DialogStyle::minimizeButton |
             toolkit::DialogStyle::fixedFrame | toolkit::DialogStyle::centred |
             toolkit::DialogStyle::ownTaskBarButton | toolkit::DialogStyle::visible,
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

// Like its siblings, returns the address of a member inside the given object, so one constant map
// can serve different TestMembers objects. The object must outlive the links bound to it.
inline toolkit::FieldMember testFirst(TestMembers& m) {
    return &m.first;
}
inline toolkit::FieldMember testSecond(TestMembers& m) {
    return &m.second;
}
inline toolkit::FieldMember testResult(TestMembers& m) {
    return &m.result;
}
inline toolkit::FieldMember testNotes(TestMembers& m) {
    return &m.notes;
}
inline toolkit::FieldMember testBar(TestMembers& m) {
    return &m.verticalBar;
}

// Exchanges run in this order, not the template's: if second and result both fail to parse, second
// is reported. The exchange kind must match the accessor's pointer type, such as number with
// double*.
inline const std::array<toolkit::FieldMapEntry<TestMembers>, 5> testFieldMap{{
    {TestControl::first, toolkit::FieldExchange::number, &testFirst},
    {TestControl::second, toolkit::FieldExchange::number, &testSecond},
    {TestControl::notes, toolkit::FieldExchange::text, &testNotes},
    {TestControl::verticalBar, toolkit::FieldExchange::control, &testBar},
    {TestControl::result, toolkit::FieldExchange::number, &testResult},
}};

class TestDialog final : public toolkit::TemplateDialog {
  public:
    explicit TestDialog(const toolkit::DialogTemplate& dialogTemplate = testTemplate)
        : toolkit::TemplateDialog(dialogTemplate) {
        // members is fully constructed before this body runs, so its addresses can be bound here.
        setFieldMap(toolkit::bindFieldMap<TestMembers>(testFieldMap, members));
    }

    TestMembers members;
    std::vector<int> commands;
    std::vector<int> changedFields;
    bool failApply = false;

  protected:
    void onCommand(int id) override {
        // Recorded before the throw below, so a failing apply still appears in commands.
        commands.push_back(id);
        if (id == TestControl::apply && failApply) {
            throw std::runtime_error("out of memory");
        }
        // Only cancel goes on to the base handler; other ids end here once recorded.
        if (id == TestControl::cancel) {
            toolkit::TemplateDialog::onCommand(id);
        }
    }
    void onFieldChanged(int id) override {
        changedFields.push_back(id);
        if (id == TestControl::first || id == TestControl::second) {
            readAllFields();
        }
    }
};
