#include "shell/DocumentTemplate.h"

#include <memory>

#include "shell/MainFrame.h"
#include "shell/ProgramExit.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"

BOOL CQmDocTemplate::OpenDocumentFile(LPCSTR /*path*/) {
  if (!m_parts.createDocument || !m_parts.createDocument()) return FALSE;
  if (m_parts.createFrame) {
    CWnd* frame = m_parts.createFrame();
    if (!frame) return FALSE;
    m_app.m_pMainWnd = frame;
  }
  if (m_parts.initialUpdate) m_parts.initialUpdate();
  return TRUE;
}

CQmDocTemplate::Parts BuiltDocumentParts(CQm2000App& app) {
  // The document until the view takes it over (it then goes with the view).
  struct Made {
    CQm2000Doc* document = nullptr;
    CQm2000View* view = nullptr;
  };
  auto made = std::make_shared<Made>();
  CQmDocTemplate::Parts parts;
  parts.createDocument = [&app, made] {
    made->document = new CQm2000Doc(app);
    if (!made->document->IsReady()) ExitProgram(1);
    return true;
  };
  parts.createFrame = [made]() -> CWnd* {
    auto* view = new CQm2000View;
    view->SetDocument(made->document);
    CMainFrame* frame = CMainFrame::CreateWithView(view);
    if (!frame) {
      // The view has no creation handler that could fail, so its window was
      // never made: the object is still here, and takes the document with it.
      delete view;
      return nullptr;
    }
    made->view = view;
    return frame;
  };
  parts.initialUpdate = [made] {
    if (made->view) made->view->OnInitialUpdate();
  };
  return parts;
}
