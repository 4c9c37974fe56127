#!/usr/bin/env python3
"""The import's selection of fiscal years, in Python, for import_bench.

Reads a companyfacts bulk archive with zipfile and json, in one process, and
writes one company file per company and fiscal year, choosing as
`quillmark import` does: years of 335 to 395 days marked by an annual
report's sales or net income, the latest filed value of the first tag with
one, shares from the cover page of the year's own report, total debt from
the liabilities or the total less the equity.

    python3 import_select.py ARCHIVE DIR
"""
import datetime
import json
import os
import sys
import zipfile

FIELDS = [  # (member, kind, over a period, tags)
    ("Dividend", "per share", True, ["CommonStockDividendsPerShareDeclared",
                                     "CommonStockDividendsPerShareCashPaid"]),
    ("GrossIncome", "money", True, ["Revenues", "RevenueFromContractWithCustomerExcludingAssessedTax",
                                    "SalesRevenueNet",
                                    "RevenueFromContractWithCustomerIncludingAssessedTax"]),
    ("NetIncome", "money", True, ["NetIncomeLoss", "ProfitLoss"]),
    ("TotalAssets", "money", False, ["Assets"]),
    ("CurrentAssets", "money", False, ["AssetsCurrent"]),
    ("CurrentLiabilities", "money", False, ["LiabilitiesCurrent"]),
    ("StockholderEquity", "money", False, ["StockholdersEquity",
                                           "StockholdersEquityIncludingPortionAttributableToNoncontrollingInterest"]),
    ("FixedAssets", "money", False, ["PropertyPlantAndEquipmentNet"]),
    ("AccountsReceivable", "money", False, ["AccountsReceivableNetCurrent", "ReceivablesNetCurrent"]),
    ("Inventory", "money", False, ["InventoryNet"]),
    ("TotalDebt", "money", False, ["Liabilities"]),
    ("IncomeBeforeInterestAndTaxes", "money", True, ["OperatingIncomeLoss"]),
    ("InterestExpense", "money", True, ["InterestExpense", "InterestExpenseDebt", "InterestAndDebtExpense"]),
    ("PreferredStockObligation", "money", False, ["PreferredStockValue"]),
]
ORDER = ["CompanyName", "Ticker", "DataDate", "StockPrice", "Dividend", "SharesOutstanding",
         "GrossIncome", "NetIncome", "TotalAssets", "CurrentAssets", "CurrentLiabilities",
         "StockholderEquity", "FixedAssets", "AccountsReceivable", "Inventory", "TotalDebt",
         "IncomeBeforeInterestAndTaxes", "InterestExpense", "PreferredStockObligation"]
ANNUAL = {"10-K", "10-K/A", "20-F", "40-F"}


def day(text):
    return datetime.date.fromisoformat(text).toordinal()


def latest(facts, start, end):
    best = None
    for fact in facts:
        if fact["end"] == end and fact.get("start") == start:
            if best is None or fact["filed"] >= best["filed"]:
                best = fact
    return best


def select(document):
    gaap = document["facts"].get("us-gaap", {})
    dei = document["facts"].get("dei", {})
    currencies = {unit for tag in gaap.values() for unit in tag["units"]
                  if len(unit) == 3 and unit.isupper()}
    currency = "USD" if not currencies or "USD" in currencies else min(currencies)

    def facts(tags, name, unit):
        return tags.get(name, {}).get("units", {}).get(unit, [])

    periods = {}
    for name in FIELDS[1][3] + FIELDS[2][3]:
        for unit in gaap.get(name, {}).get("units", {}).values():
            for fact in unit:
                if "start" not in fact or fact["form"] not in ANNUAL:
                    continue
                if not 335 <= day(fact["end"]) - day(fact["start"]) <= 395:
                    continue
                key = (fact["end"], fact["start"])
                period = periods.setdefault(key, {"latest": fact["filed"], "first": fact["filed"],
                                                  "accn": fact["accn"]})
                if fact["filed"] < period["first"]:
                    period["first"], period["accn"] = fact["filed"], fact["accn"]
                period["latest"] = max(period["latest"], fact["filed"])
    by_end = {}
    for (end, start), period in periods.items():
        if end not in by_end or period["latest"] > by_end[end][1]["latest"]:
            by_end[end] = (start, period)

    years = []
    for end in sorted(by_end):
        start, period = by_end[end]
        texts = {name: "" for name in ORDER}
        for member, kind, over, tags in FIELDS:
            unit = currency + "/shares" if kind == "per share" else currency
            for name in tags:
                fact = latest(facts(gaap, name, unit), start if over else None, end)
                if fact is not None:
                    texts[member] = str(fact["val"])
                    break
        cover = [f for f in facts(dei, "EntityCommonStockSharesOutstanding", "shares")
                 if f["accn"] == period["accn"]]
        if cover:
            last = max(f["end"] for f in cover)
            texts["SharesOutstanding"] = str(sum(f["val"] for f in cover if f["end"] == last))
        else:
            fact = latest(facts(gaap, "CommonStockSharesOutstanding", "shares"), None, end)
            texts["SharesOutstanding"] = str(fact["val"]) if fact else ""
        if not texts["TotalDebt"]:
            total = latest(facts(gaap, "LiabilitiesAndStockholdersEquity", currency), None, end)
            equity = latest(facts(gaap, "StockholdersEquity", currency), None, end)
            if total and equity:
                texts["TotalDebt"] = str(total["val"] - equity["val"])
        if not any(texts[m] for m in ("GrossIncome", "NetIncome", "TotalAssets", "StockholderEquity")):
            continue
        texts["CompanyName"] = document.get("entityName", "")[:20].rstrip()
        texts["DataDate"] = end[5:7] + "/" + end[8:10] + "/" + end[2:4]
        years.append((int(end[:4]), texts))
    return years


def main():
    archive, out = sys.argv[1], sys.argv[2]
    with zipfile.ZipFile(archive) as bulk:
        for info in bulk.infolist():
            document = json.loads(bulk.read(info))
            cik = "CIK%010d" % int(document["cik"])
            for year, texts in select(document):
                record = {"Format": "Quillmark company file", "Version": 1}
                record.update(texts)
                with open(os.path.join(out, "%s-%d.qmk" % (cik, year)), "w") as file:
                    file.write(json.dumps(record, indent=2) + "\n")


if __name__ == "__main__":
    main()
