// The floor a program's start-up is measured against: a bare Qt window with
// a label, a table and a button, nothing else (it links Qt alone; the kit's
// header-only first-paint exit is the same code the programs end with).
// Under HR_EXIT_AT_FIRST_WINDOW it ends as soon as its window has been shown
// and painted, printing "first window: " and its caption; without the
// variable it stays open.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/kit/firstpaint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Referencia"));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Empleados")));
  auto* table = new QTableWidget(3, 3);
  table->setHorizontalHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Nombre"),
                                    QStringLiteral("Sueldo")});
  const char* const rows[][3] = {{"101", "ANA LOPEZ", "8500.00"},
                                 {"102", "JUAN PEREZ", "12750.25"},
                                 {"215", "MARIA SOTO", "9900.50"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) table->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(rows[r][c])));
  layout->addWidget(table);
  auto* close = new QPushButton(QStringLiteral("Cerrar"));
  layout->addWidget(close);
  QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
  window.resize(520, 380);

  if (hr::kit::detail::exitAtFirstWindowWanted()) new hr::kit::detail::ExitAtFirstPaint(&window);
  window.show();
  return app.exec();
}
