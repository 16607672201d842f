/*
 * Plays the channel's logos behind a fading mask and then hands over to the entrance scene. After
 * the enter transition it requests each logo texture; the answers mark, count or drop logos, and
 * CheckDelivered starts the sequence once no answer is outstanding. PlayLogos runs the whole show
 * as one action on the mask layer, while m_logoClock follows the same timeline so that
 * WarmPrograms can tell a still screen from a fading one. Both start together in PlayLogos, and a
 * change to the steps there needs the same change in StillTimeLeft.
 */
#include "LaunchScene.h"

#include <cmath>

#include "Channel.h"
#include "ChannelManager.h"
#include "EMArray.h"
#include "EMCallFunc.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMFadeTo.h"
#include "EMProgramWarmer.h"
#include "EMResourceManager.h"
#include "EMSequence.h"
#include "EntranceScene.h"

LaunchScene* LaunchScene::create()
{
    return CreateScene<LaunchScene>();
}

LaunchScene::~LaunchScene()
{
    EM_SAFE_RELEASE_NULL(m_warmer);
    if (m_asyncCallback) {
        m_asyncCallback->SetDelegate(nullptr);
        m_asyncCallback->release();
        m_asyncCallback = nullptr;
    }
}

bool LaunchScene::init()
{
    if (!BaseScene::init()) {
        return false;
    }
    m_asyncCallback = new GlobalAsyncCallback();
    m_asyncCallback->SetDelegate(this);
    // The screen starts black.
    m_maskLayer->setOpacity(255);
    m_maskLayer->setVisible(true);
    // Without it the screens still draw; they build each program state when they first need it.
    m_warmer = ember::EMProgramWarmer::create();
    EM_SAFE_RETAIN(m_warmer);
    return true;
}

// The clock is folded into one logo's period and compared with its still stretches. If the fade
// took 0.4 s, a period would be 0.2 + 0.4 + 2.0 + 0.4 = 3.0 s; clock 4.0 then gives t = 1.0, the
// logo stands from 0.6 to 2.6, and 1.6 s are left.
float LaunchScene::StillTimeLeft(float clock, int logos)
{
    const float period = kLogoWait + kFadeTime + kLogoShow + kFadeTime;
    if (clock < 0.0f || logos <= 0 || clock >= period * static_cast<float>(logos)) {
        return 0.0f;
    }
    const float t = clock - period * std::floor(clock / period);
    if (t < kLogoWait) {
        return kLogoWait - t;
    }
    const float shown = kLogoWait + kFadeTime;
    if (t >= shown && t < shown + kLogoShow) {
        return shown + kLogoShow - t;
    }
    return 0.0f;
}

void LaunchScene::WarmPrograms(float dt)
{
    if (!m_warmer || m_warmer->isDone()) {
        unschedule(schedule_selector(LaunchScene::WarmPrograms));
        return;
    }
    // A negative clock means the logos have not begun, so no margin applies. Once they play, the
    // 0.2 s wait is shorter than the 0.25 s margin, so only a fully shown logo leaves room, up to
    // 0.25 s before its fade.
    if (m_logoClock >= 0.0f) {
        m_logoClock += dt;
        if (StillTimeLeft(m_logoClock, m_logoCount) < kWarmMargin) {
            return;
        }
    }
    // Before the logos play the screen is black, and they wait for their pictures anyway.
    m_warmer->warm(kWarmSlice);
}

void LaunchScene::onEnterTransitionDidFinish()
{
    BaseScene::onEnterTransitionDidFinish();
    // From the next frame on: the first frame shows at once.
    schedule(schedule_selector(LaunchScene::WarmPrograms));
    m_deliveredCount = 0;
    Channel* channel = ChannelManager::HasInstance() ? ChannelManager::GetInstance()->GetChannel() : nullptr;
    if (!channel) {
        return;
    }
    m_logos = channel->GetLogoList();
    m_logoCount = static_cast<int>(m_logos.size());
    m_logoLoaded.assign(m_logos.size(), false);
    if (m_logoCount == 0) {
        OnLogosDone();
        return;
    }
    // The copy: a logo answered at once inside the request must not change the list walked here.
    const std::vector<std::string> logos = m_logos;
    for (const std::string& logo : logos) {
        ember::EMResourceManager::sharedResourceManager()->addTextureAsync(
            logo.c_str(), m_asyncCallback, textureloaded_selector(GlobalAsyncCallback::OnTextureLoaded));
    }
}

// Each answer either raises m_deliveredCount or lowers m_logoCount, so the two meet when the last
// one is in. Of three logos with one failing, the count drops to 2 and two deliveries start the
// show, even if the failure comes last.
void LaunchScene::OnTextureLoaded(ember::EMTexture2D* texture, const char* fileName, const char*, const char*, bool)
{
    // PlayLogos hands out pointers to the strings in m_logos, so the list must not change once the
    // sequence is built.
    if (m_played) {
        return;
    }
    size_t index = m_logos.size();
    for (size_t i = 0; i < m_logos.size(); ++i) {
        // Skipping entries already loaded lets a file name listed twice take one entry per answer.
        if (fileName && m_logos[i] == fileName && !m_logoLoaded[i]) {
            index = i;
            break;
        }
    }
    if (!texture) {
        // Dropped: the others still play.
        ember::EMLog("Logo %s Load Fail.", fileName ? fileName : "");
        if (index < m_logos.size()) {
            m_logos.erase(m_logos.begin() + static_cast<long>(index));
            m_logoLoaded.erase(m_logoLoaded.begin() + static_cast<long>(index));
            --m_logoCount;
        }
        CheckDelivered();
        return;
    }
    if (index < m_logos.size()) {
        m_logoLoaded[index] = true;
    }
    ++m_deliveredCount;
    CheckDelivered();
}

void LaunchScene::CheckDelivered()
{
    if (m_logoCount <= 0) {
        m_played = true;
        OnLogosDone();
    } else if (m_deliveredCount == m_logoCount) {
        m_played = true;
        PlayLogos();
    }
}

void LaunchScene::PlayLogos()
{
    // Zero or more also tells OnLogosDone that logos were played and that it may finish the
    // warming.
    m_logoClock = 0.0f;
    ember::EMArray* steps = ember::EMArray::create();
    for (const std::string& logo : m_logos) {
        // The picture is changed while the mask is opaque, so the switch is not seen; the step
        // ends opaque again for the next logo or scene.
        steps->addObject(ember::EMCallFuncND::create(
            this, static_cast<ember::CallFuncSelectorND>(&LaunchScene::OnShowLogo), const_cast<std::string*>(&logo)));
        steps->addObject(ember::EMDelayTime::create(kLogoWait));
        steps->addObject(ember::EMFadeTo::create(kFadeTime, 0));
        steps->addObject(ember::EMDelayTime::create(kLogoShow));
        steps->addObject(ember::EMFadeTo::create(kFadeTime, 255));
    }
    steps->addObject(ember::EMCallFunc::create(this, static_cast<ember::CallFuncSelector>(&LaunchScene::OnLogosDone)));
    m_maskLayer->runAction(ember::EMSequence::createFromArray(steps));
}

void LaunchScene::OnShowLogo(ember::EMNode* node, void* logo)
{
    Channel* channel = ChannelManager::HasInstance() ? ChannelManager::GetInstance()->GetChannel() : nullptr;
    if (channel && logo) {
        channel->ShowLogo(node, static_cast<std::string*>(logo)->c_str());
    }
}

void LaunchScene::OnLogosDone()
{
    // The screen is black: the states left are drawn now, before any screen needs them. Without
    // logos there was no still screen, and the first frame is not held back for them.
    if (m_warmer && m_logoClock >= 0.0f) {
        while (!m_warmer->warm(1.0)) {
        }
    }
    EntranceScene* entrance = EntranceScene::create();
    if (entrance) {
        ember::EMDirector::sharedDirector()->replaceScene(entrance);
    } else {
        ember::EMMessageBox("Entrance Scene Create Fail!", "");
    }
}
