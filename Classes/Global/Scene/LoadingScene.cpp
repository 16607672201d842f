/*
 * Covers the time a map takes to load with a loading window, driven by notifications and mask
 * fades. Once the window reports it is open, the mask fades out, and the end of that fade fetches
 * the map scene and enters the map. Progress of 100 fades the mask in, the end of that fade closes
 * the window, and the closed notification replaces this scene with the map scene.
 */
#include "LoadingScene.h"

#include <cstring>

#include "EMDirector.h"
#include "GameControllerManager.h"
#include "GameMapManager.h"
#include "MapScene.h"

using ember::brightwork::BWBundle;

LoadingScene* LoadingScene::create()
{
    return CreateScene<LoadingScene>();
}

LoadingScene::~LoadingScene()
{
    RemoveAllObservers();
    if (m_mapBundle) {
        m_mapBundle->release();
        m_mapBundle = nullptr;
    }
}

void LoadingScene::SetMapBundle(BWBundle* bundle)
{
    // Retaining before releasing keeps the bundle alive when the same one is set again and this
    // scene holds its last reference.
    if (bundle) {
        bundle->retain();
    }
    if (m_mapBundle) {
        m_mapBundle->release();
    }
    m_mapBundle = bundle;
}

void LoadingScene::onEnter()
{
    BaseScene::onEnter();
    AddObserver("on_loading_controller_opened");
    AddObserver("on_loading_controller_closed");
    AddObserver("on_loading_percentage_changed");
}

void LoadingScene::onEnterTransitionDidFinish()
{
    BaseScene::onEnterTransitionDidFinish();
    AttachUIRoot();
    GameControllerManager::GetInstance()->OpenController("LoadingWnd", nullptr);
}

void LoadingScene::OnNotification(const char* name, ember::EMObject* data)
{
    if (!name) {
        return;
    }
    if (!std::strcmp(name, "on_loading_controller_opened")) {
        FadeOutMask();
    } else if (!std::strcmp(name, "on_loading_controller_closed")) {
        if (m_nextScene) {
            ember::EMDirector::sharedDirector()->replaceScene(m_nextScene);
        }
    } else if (!std::strcmp(name, "on_loading_percentage_changed")) {
        BWBundle* bundle = dynamic_cast<BWBundle*>(data);
        if (bundle && bundle->GetInt32("loading_step") >= kLastStep) {
            FadeInMask();
        }
    }
}

void LoadingScene::OnMaskFadeOutFinished(BWBundle*)
{
    GameMapManager* maps = GameMapManager::GetInstance();
    maps->ResetLoadingStep();
    m_nextScene = maps->GetMapScene();
    if (!m_nextScene) {
        return;
    }
    BWBundle* step = BWBundle::CreateRetained();
    step->PutInt32("loading_step", kFirstStep);
    // The first step, 5, is below kLastStep, so this scene's own observer does not start the
    // closing fade.
    PostNotification("on_loading_percentage_changed", step);
    maps->SetLoadingStep(kFirstStep);
    BWBundle* bundle = m_mapBundle;
    // The member is cleared before the call and the local takes over its reference, so the bundle
    // is released once here and not again by the destructor.
    m_mapBundle = nullptr;
    m_nextScene->EnterMap(bundle);
    if (bundle) {
        bundle->release();
    }
}

void LoadingScene::OnMaskFadeInFinished(BWBundle*)
{
    GameControllerManager::GetInstance()->CloseController("LoadingWnd");
}
