#pragma once

// Switching a register window between edit mode and browse mode by the
// kind of each of its controls.
//
// The walk visits the controls placed on the window (not the parts that
// make up a control, such as the buttons inside a date edit or the scroll
// bars of a grid), in creation order, and maps them to the kinds the rules
// name:
//   data-aware edit            DBEdit
//   data-aware date edit       DBDateEdit
//   data-aware radio group     DBRadioGroup
//   check box                  QCheckBox
//   plain edit, masked, memo   QLineEdit (not data-aware), QPlainTextEdit, QTextEdit,
//                              QAbstractSpinBox (date/number edits that are not data-aware)
//   drop-down list             QComboBox
//   speed button               QToolButton
//   data grid                  QAbstractItemView (the grid QTableView)
//   styled button              StyledButton (never touched by abilita/desabilita)
//   standard bitmap button     any other QPushButton
// A control's tag is its "tag" property (an int; 0 when absent). Colours
// are the Base role of the control's palette: the system window colour is
// the application palette's Base, the button face its Button.

class QWidget;

namespace quorv8::gui
{

// Edit mode: edits enabled on the window colour, plain edits emptied, the
// grid frozen; only standard buttons named exactly "btnok" or "btncancel"
// enabled.
void abilita(QWidget *window);
// Browse mode: the reverse; plain edits emptied too.
void desabilita(QWidget *window);

// The budget-unit variant, with tags 2, 55 and 99 inverting rules and
// names compared in upper case.
void HabilitaCampos(QWidget *window);
void DesabilitaCampos(QWidget *window);

} // namespace quorv8::gui
