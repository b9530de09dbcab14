"""The timed-reward and prompt pages, and what the start-up scene carries for them.

    reward_pages()    prefabs/ui/RewardPages.json: a canvas above the level's pages with the
                      offline-earnings, daily-gift, rate and share pages (every level scene has one)
    follow_panel()    the follow buttons, a part of the main menu
    kept_components() the time keeper, the reward opener, the reminder series, the share sheet and the
                      social login, on the kept start-up object
    welcome_canvas(n) the start-up scene's canvas with the welcome gift of `n` coins
"""

from ui import (ACCENT, BLUE, GREEN, GREY, PANEL_LIGHT, PURPLE, RED, button, call, image_component, label, node,
                panel, rect, stretch)
import ui

DIM = [0, 0, 0, 0.6]
COIN = [1, 0.85, 0.2, 1]

REMINDERS = [
    "Your stunt car is waiting on the ramp!",
    "Coins piled up while you were away. Come and claim them!",
    "Three days without a crash? The ramp misses you.",
    "A daily gift is waiting for you.",
    "Can you fly further than last time?",
    "New records are waiting to be broken.",
    "One week! Your garage is getting dusty.",
    "Boost, flip, crash: it is time for a run.",
    "Your engine is cold. Warm it up with a jump!",
    "The obstacles have been rebuilt. Smash them again!",
    "Upgrade your car and beat your best distance.",
    "The next level is still locked. Unlock it today!",
    "Two weeks of calm. Time for some chaos!",
    "We miss your crashes. Come back and play!",
]


def page_call(cls, operation, page, argument=None):
    return call(operation, target=page, cls=cls, argument=argument)


def reward_page(name, cls, fields, children, size=(620, 420)):
    """A dim full-screen layer that catches touches, with its card. It starts active: its component
    hides it when it is created."""
    return node(name, stretch(), [image_component(DIM), {"class": cls, **fields}, {"class": "PageMarker"}],
                [panel("Card", rect(size=size), PANEL_LIGHT, children)])


def coin_amount(name, y, value):
    return [node("Coin", rect(pos=(-110, y), size=(56, 56)), [image_component(COIN, catches=False)]),
            label(name, rect(pos=(30, y), size=(220, 80)), value, 60, align=ui.MIDDLE_LEFT)]


def offline_earnings():
    c = "OfflineEarnings/Card"
    fields = {"PopUp": c, "ClaimDouble": f"{c}/ClaimDouble", "Claim": f"{c}/Claim", "CoinsTxt": f"{c}/Amount",
              "CoinsBlastEffect": f"{c}/Blast"}
    return reward_page("OfflineEarnings", "OfflineEarningsPage", fields, [
        label("Title", rect((0.5, 1), pos=(0, -55), size=(580, 60)), "WELCOME BACK!", 44, ACCENT),
        label("Text", rect((0.5, 1), pos=(0, -105), size=(580, 40)), "Your crew earned coins while you were away", 24),
        *coin_amount("Amount", 20, "0"),
        button("ClaimDouble", rect(pos=(0, -80), size=(340, 80)), "CLAIM 2X (AD)",
               [page_call("OfflineEarningsPage", "Claim_DoubleClick", "OfflineEarnings")], GREEN, 32, sound=False),
        button("Claim", rect((0.5, 0), pos=(0, 45), size=(240, 60)), "CLAIM",
               [page_call("OfflineEarningsPage", "ClaimBtnClick", "OfflineEarnings")], BLUE, 26, sound=False),
        label("Blast", rect(pos=(0, 20), size=(400, 80)), "+ + +", 60, COIN, active=False),
    ])


def daily_gift():
    c = "DailyGift/Card"
    fields = {"PopUp": c, "ClaimDouble": f"{c}/ClaimDouble", "Claim": f"{c}/Claim", "CloseBtn": f"{c}/Close",
              "CoinEffect": f"{c}/Blast", "CoinsTxt": f"{c}/Amount"}
    return reward_page("DailyGift", "DailyGiftPage", fields, [
        label("Title", rect((0.5, 1), pos=(0, -55), size=(580, 60)), "DAILY GIFT", 44, ACCENT),
        *coin_amount("Amount", 40, "1000"),
        button("ClaimDouble", rect(pos=(0, -60), size=(340, 80)), "CLAIM 2X (AD)",
               [page_call("DailyGiftPage", "ClaimVideoBtnClick", "DailyGift")], GREEN, 32, sound=False),
        button("Claim", rect((0.5, 0), pos=(0, 45), size=(240, 60)), "CLAIM",
               [page_call("DailyGiftPage", "ClaimBtnClick", "DailyGift")], BLUE, 26, sound=False),
        button("Close", rect((1, 1), pos=(-36, -36), size=(56, 56)), "X",
               [page_call("DailyGiftPage", "Close", "DailyGift")], GREY, 30, sound=False),
        label("Blast", rect(pos=(0, 40), size=(400, 80)), "+ + +", 60, COIN, active=False),
    ])


def rate():
    c = "Rate/Card"
    stars = []
    for n in range(1, 6):
        x = (n - 3) * 90
        stars.append(button(f"Star{n}", rect(pos=(x, 20), size=(76, 76)), None,
                            [page_call("RatePage", "StarClick", "Rate", n)], GREY, sound=False, children=[
                                node("Fill", stretch(6), [image_component(COIN, catches=False)], active=False)]))
    fields = {"PopUp": c, "FillStars": [f"{c}/Star{n}/Fill" for n in range(1, 6)], "RateBtn": f"{c}/Rate",
              "ThankYouBtn": f"{c}/ThankYou", "Desc": f"{c}/Text"}
    return reward_page("Rate", "RatePage", fields, [
        label("Title", rect((0.5, 1), pos=(0, -55), size=(580, 60)), "ENJOYING THE GAME?", 40, ACCENT),
        label("Text", rect((0.5, 1), pos=(0, -105), size=(580, 40)), "Tap a star to rate it", 24),
        *stars,
        button("Rate", rect((0.5, 0), pos=(0, 70), size=(300, 70)), "RATE IN THE STORE",
               [page_call("RatePage", "RateClick", "Rate")], GREEN, 26, sound=False, active=False),
        button("ThankYou", rect((0.5, 0), pos=(0, 70), size=(300, 70)), "THANK YOU",
               [page_call("RatePage", "ThankYouClick", "Rate")], BLUE, 26, sound=False, active=False),
        button("Close", rect((1, 1), pos=(-36, -36), size=(56, 56)), "X",
               [page_call("RatePage", "Close", "Rate")], GREY, 30, sound=False),
    ])


def share():
    c = "Share/Card"
    return reward_page("Share", "SharePage", {"PopUp": c, "CloseBtn": f"{c}/Close", "Desc": f"{c}/Text"}, [
        label("Title", rect((0.5, 1), pos=(0, -55), size=(580, 60)), "SHARE THE FUN", 44, ACCENT),
        label("Text", rect((0.5, 1), pos=(0, -110), size=(580, 40)), "Tell your friends about the game", 24),
        button("ShareButton", rect(pos=(0, -30), size=(300, 90)), "SHARE",
               [page_call("SharePage", "ShareClick", "Share")], GREEN, 36, sound=False),
        button("Close", rect((1, 1), pos=(-36, -36), size=(56, 56)), "X",
               [page_call("SharePage", "Close", "Share")], GREY, 30, sound=False),
    ])


def reward_pages():
    return node("RewardCanvas", rect(), [
        {"class": "Canvas", "uiScaleMode": 1, "referenceResolution": ui.REFERENCE, "matchWidthOrHeight": 0.5,
         "sortingOrder": 50},
    ], [offline_earnings(), daily_gift(), rate(), share()])


def follow_panel(menu="MainMenu"):
    """The follow buttons in the corner of the main menu; one shows at a time."""
    p = f"{menu}/Follow"
    services = (("Facebook", "FB", "FOLLOW", BLUE, 100), ("Youtube", "Youtube", "SUBSCRIBE", RED, 100),
                ("Twitter", "Twitter", "FOLLOW", BLUE, 100), ("Instagram", "Instagram", "FOLLOW", PURPLE, 100))
    controller = {"class": "SocialBtnsController"}
    buttons = []
    for name, prefix, caption, color, coins in services:
        controller[f"{name}Btn"] = f"{p}/{name}"
        controller[f"{prefix}CoinsTxt"] = f"{p}/{name}/Coins"
        controller[f"{prefix}RewardCoins"] = coins
        buttons.append(button(name, stretch(), None, [call(f"{name}BtnClick", target=p, cls="SocialBtnsController")],
                              color, active=False, children=[
                                  label("Label", rect((0.5, 1), pos=(0, -24), size=(180, 34)), f"{caption} {name.upper()}", 16),
                                  label("Coins", rect((0.5, 0), pos=(0, 24), size=(180, 34)), str(coins), 24, COIN)]))
    return node("Follow", rect((1, 0), pos=(-105, 120), size=(190, 96)), [controller], buttons)


def kept_components():
    return [
        {"class": "DateController"},
        {"class": "TimedRewardsOpener"},
        {"class": "NotificationHandler", "Allnotificaiontexts": REMINDERS},
        {"class": "NativeShareHandler"},
        {"class": "FacebookController"},
    ]


def welcome_canvas(reward):
    """The welcome gift of `reward` coins on a canvas of the start-up scene, above its loading
    screen: it goes with the start-up scene when the menu scene comes."""
    canvas = "/WelcomeCanvas"
    return node("WelcomeCanvas", rect(), [
        {"class": "Canvas", "uiScaleMode": 1, "referenceResolution": ui.REFERENCE, "matchWidthOrHeight": 0.5,
         "sortingOrder": 110},
    ], [welcome_gift(canvas, reward)])


def welcome_gift(canvas, reward):
    c = f"{canvas}/WelcomeGift/Card"
    fields = {"PopUp": c, "ClaimBtn": f"{c}/Claim", "Desc": f"{c}/Text"}
    return node("WelcomeGift", stretch(), [image_component(DIM), {"class": "WelcomeGiftPage", **fields},
                                           {"class": "PageMarker"}], [
        panel("Card", rect(size=(620, 420)), PANEL_LIGHT, [
            label("Title", rect((0.5, 1), pos=(0, -55), size=(580, 60)), "WELCOME!", 48, ACCENT),
            label("Text", rect((0.5, 1), pos=(0, -110), size=(580, 40)), "A gift to start your stunt career", 24),
            *coin_amount("Amount", 10, str(reward)),
            button("Claim", rect((0.5, 0), pos=(0, 60), size=(300, 80)), "CLAIM",
                   [call("claimBtnClick", target=f"{canvas}/WelcomeGift", cls="WelcomeGiftPage")], GREEN, 34,
                   sound=False),
        ])])
