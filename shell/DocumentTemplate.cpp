/*
 * Runs start-up as document, frame, first update, where a failure in either of the first two
 * returns FALSE before the next begins. BuiltDocumentParts supplies only the document step, so its
 * template leaves m_pMainWnd untouched.
 */
#include "shell/DocumentTemplate.h"

#include "shell/Configuration.h"
#include "shell/ProgramExit.h"
#include "shell/RandomSeed.h"
#include "shell/Qm2000App.h"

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
  CQmDocTemplate::Parts parts;
  parts.createDocument = [&app] {
    SeedRandomGenerator();
    if (!ReadConfiguration(app)) ExitProgram(1);
    return true;
  };
  return parts;
}
