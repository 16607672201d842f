"""Result codes the embedded server answers with. 10000 is success; the client shows any other code
as language text 20000000 + code, so each code here has a text of its own in the language table
that says what went wrong. The low ids 20000000..20009999 hold the client's own texts (the server
list label, the map level toast), so the server's codes live from 10001 up, beside the few codes the
client also shows on its own (17, 15001, 15002, 15004, 80003, 81001, 82001, 91003), which keep
its meaning."""
OK = 10000
NOT_FOUND = 10001        # an item, book or hero the player does not have
BAD_INPUT = 10002        # a field is empty, too long or out of range: no screen sends such a request
WRONG_PASSWORD = 10003   # no such account, or the password does not match
ACCOUNT_TAKEN = 10004    # registration with a name that exists
BAD_SESSION = 10005      # an SDK session token the channel never issued
NOT_LOGGED_IN = 10006    # a request that needs a login (or a ticket) came without one
NAME_REFUSED = 17        # a character name the name filter refuses
NAME_TAKEN = 10007       # a character name that exists
HAS_CHARACTER = 10008    # a second character on the same account and game server
NOT_ENOUGH_GOODS = 10009  # fewer stones, materials or goods than the request spends
NOT_ENOUGH_STRENGTH = 10010
HERO_OWNED = 10011       # recruiting a hero the player already has
TOP_STAR = 10012         # the hero is at its highest star
TOP_CLASS = 10013        # the hero is at its highest class
PIECES_MISSING = 10014   # a class rise before every piece of the class is worn
PLACE_TAKEN = 10015      # wearing a piece where one is worn already
NOT_MATERIAL = 10016     # enchanting with goods that carry no enchant experience
TOP_ENCHANT = 10017      # the piece is at its highest enchant star, or of a colour that takes none
SKILL_CAP = 10018        # the skill's level has reached the hero's level minus the skill's sub level
TOP_TALENT = 10019       # the talent is at its highest level
NO_TALENT_POINTS = 10020
TALENT_BUY_LIMIT = 10021  # every talent point the player's level allows has been bought
NO_SWEEP_TICKET = 10022
NOT_CLEARED = 10023      # sweeping a node never won
NO_ATTEMPTS = 10024      # the elite node's attempts of the day are used
ATTEMPTS_LEFT = 10025    # buying attempts while some are left
DAILY_LIMIT = 10026      # the purchases of the day are used
TAKEN_ALREADY = 10027    # a reward collected before
NOT_YOUR_HERO = 10028    # a formation names a hero the player does not own
NO_FIGHT = 10029         # a fight result without the fight it reports
ACTIVITY_CLOSED = 10030  # an activity or award that is not open to the player
HERO_LEVEL_LOW = 10031   # a rune slot the hero's level does not open yet
SKILL_POINTS_FULL = 10032  # buying skill points while they are at the most
TALENT_CLOSED = 10033    # a talent whose type has fewer points invested than it needs to open
LEVEL_TOO_LOW = 10034    # a dungeon difficulty above the player's level
ACTIVITY_COOLING = 10035  # an activity dungeon fought again before its cool-down ends
FUNCTION_LOCKED = 10036  # a function or a dungeon chapter the player's level has not opened
NODE_LOCKED = 10037      # a dungeon node whose node before it was never won
TOO_MANY_TRIES = 10038   # a login after too many wrong passwords for its name or from its address, unchecked
CLAIM_REFUSED = 10039    # a fight result the fight the server started could not have given
NODE_PASSED = 10040      # a road node of the dungeon map passed already: it is not fought again
# The client answers these two with a box of its own (texts 20500164 and 20500165) rather than a toast.
NOT_ENOUGH_SILVER = 15001  # offers the exchange of gold for silver
NOT_ENOUGH_GOLD = 15002    # offers the recharge screen
NO_SKILL_POINT = 15004
NO_CHALLENGES = 80003      # the arena challenges of the day are used
ARENA_COOLING = 82001      # the next arena challenge is not ready yet
NO_COOL_DOWN = 81001       # clearing the arena cool-down when none runs
NO_REROLL = 91003          # keeping a rerolled rune before any reroll
# Exchange codes answer with a language text id rather than a result code.
EXCHANGE_DONE = 20000301
EXCHANGE_UNKNOWN = 20000302
EXCHANGE_USED = 20000303


def refusals():
    """{name: code} of every refusal code above (success and the exchange text ids left out)."""
    return {name: value for name, value in globals().items()
            if name.isupper() and isinstance(value, int) and value != OK and not name.startswith("EXCHANGE_")}
