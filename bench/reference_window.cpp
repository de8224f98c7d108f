// The floor a program's start-up is measured against: a bare Qt window with
// a label, a table and a button, nothing else. Like the suite's programs
// under HR_EXIT_AT_FIRST_WINDOW (platform/kit/firstwindow.cpp) it ends as
// soon as its window has been shown and painted, printing
// "first window: " and its caption; without the variable it stays open.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class FirstPaint : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      const QByteArray caption = static_cast<QWidget*>(watched)->windowTitle().toUtf8();
      QTimer::singleShot(0, [caption] {
        std::printf("first window: %s\n", caption.constData());
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace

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

  const char* exitAt = std::getenv("HR_EXIT_AT_FIRST_WINDOW");
  if (exitAt && *exitAt && std::strcmp(exitAt, "0") != 0)
    window.installEventFilter(new FirstPaint(&window));
  window.show();
  return app.exec();
}
