#pragma once
// The program's single-document template: it makes the document, then the
// main frame with the view inside it, then runs the view's first update, and
// the frame becomes the application's main window.

#include <functional>

#include "platform/ui/WinApp.h"

class CQm2000App;
class CWnd;

class CQmDocTemplate : public CDocTemplate {
 public:
  struct Parts {
    // The document: the random seed, the configuration, the main menu (whose
    // background sets the stage size). False when it could not be made.
    std::function<bool()> createDocument;
    // The main frame at the stage size, with the view; null when it failed.
    // Not set: there is no main window.
    std::function<CWnd*()> createFrame;
    // The view's first update: the page threads, then the sign-in.
    std::function<void()> initialUpdate;
  };

  CQmDocTemplate(CWinApp& app, Parts parts) : m_app(app), m_parts(std::move(parts)) {}

  // The document reads nothing from a file, so a path opens a new one too.
  BOOL OpenDocumentFile(LPCSTR path) override;

 private:
  CWinApp& m_app;
  Parts m_parts;
};

// The parts of the program that exist: the document makes the configuration
// (a missing main menu file ends the program with exit code 1). The document's
// engine objects and main menu, the frame and the view join here.
CQmDocTemplate::Parts BuiltDocumentParts(CQm2000App& app);
