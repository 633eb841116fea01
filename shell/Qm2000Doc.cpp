#include "shell/Qm2000Doc.h"

#include "media/menu/MenuSound.h"
#include "platform/media/SystemWave.h"
#include "shell/Qm2000App.h"
#include "shell/RandomSeed.h"

namespace {
CQm2000Doc* g_document = nullptr;
}  // namespace

CQm2000Doc* QmDocument() { return g_document; }

CQm2000Doc::CQm2000Doc(CQm2000App& app, const ConfigurationSources& sources)
    : CPageDocument(&app), m_app(app), m_menu(&app) {
  g_document = this;
  app.m_pVariables = &m_variables;
  m_defineVariable = [this](CQMvar& var) { m_variables.DefineVariable(var); };
  SeedRandomGenerator();
  if (!ReadConfiguration(app, sources)) return;
  m_bReady = true;

  m_strProgramDir = app.m_strProgramDir;
  m_strMenuFile = m_strProgramDir + "\\menufile.txt";
  m_strMenuName = "mainmenu";
  // The page was made before the configuration knew the program folder.
  m_menu.m_strProgramDir = m_strProgramDir;
  m_menu.SetMenuFile(m_strMenuFile);
  // Button cue sounds go to the sound engine; "default" is the program's click.
  SetMenuSoundPlayer([this](const CString& name) {
    if (m_app.m_nCueSound == 0) return;
    sndPlaySound(nullptr, SND_ASYNC);
    m_app.PlaySoundFile(name == "default" ? m_strProgramDir + "\\menuwav\\default0.wav" : name);
  });
  m_menu.ParseMenu(m_strMenuName);

  // The first paint enters the page.
  m_menu.m_bLoaded = 1;
  SetMenuShowRequest(true);
  m_bPagePresent = 0;
}

CQm2000Doc::~CQm2000Doc() {
  if (m_bReady) SetMenuSoundPlayer(nullptr);
  m_variables.ClearVariables();
  if (m_app.m_pVariables == &m_variables) m_app.m_pVariables = nullptr;
  if (g_document == this) g_document = nullptr;
}
