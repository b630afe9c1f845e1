# Frameless windows, dialogs, tips and the table controller.
orv_qtest(tst_widgets SOURCES gui/tst_widgets.cpp LIBS orv_widgets)
