/*
 * Supplies the fixed kitchen catalogue. kitchens() and kitchenById() answer at once from one
 * static table. load() hands the same table to a callback after Catalog::loadDelay through the
 * given Scheduler. Pointers and references into the table stay valid for the rest of the process.
 */
#include "catalog.h"

using namespace Qt::Literals::StringLiterals;

const QList<Kitchen> &Catalog::kitchens()
{
    // A function-local static, built once on first use and kept until exit. Each entry's fields
    // are, in order: id, city id, Khmer and English names, Khmer and English areas, latitude,
    // longitude, minutes, delivery fee in dollars, rating, dishes, opening hour, closing hour and
    // reply seconds. Each dish gives an id, two names, two descriptions and a dollar price.
    static const QList<Kitchen> table {
        Kitchen(u"nom_banh_chok"_s, u"phnom_penh"_s, u"នំបញ្ចុកព្រឹក"_s, u"Morning Nom Banh Chok"_s, u"ទួលទំពូង"_s,
            u"Toul Tom Poung"_s, 11.5454, 104.9108, 22, 0.4, 4.8,
            {
                { u"nbc_khmer"_s, u"នំបញ្ចុកសម្លរខ្មែរ"_s, u"Nom banh chok, Khmer curry"_s, u"ប្រហិតស្រស់ ត្រកួន ត្រសក់"_s,
                    u"Fresh noodles, water spinach, cucumber"_s, 2.5 },
                { u"nbc_coco"_s, u"នំបញ្ចុកសម្លរកោះ"_s, u"Nom banh chok, coconut curry"_s, u"សម្លរក្រអូប ស៊ុតព្រៃ"_s,
                    u"Coconut gravy, quail egg"_s, 3.0 },
                { u"orange"_s, u"ទឹកក្រូចខ្មែរ"_s, u"Khmer orange juice"_s, u"ក្រូចខ្វិតច្របាច់ដៃ"_s, u"Hand-squeezed"_s, 1.0 },
            },
            8, 21, 180),
        Kitchen(u"pork_rice"_s, u"phnom_penh"_s, u"បាយសាច់ជ្រូកចំការមន"_s, u"Chamkarmon pork rice"_s, u"ចំការមន"_s,
            u"Chamkarmon"_s, 11.5458, 104.923, 18, 0.35, 4.7,
            {
                { u"bai_sach"_s, u"បាយសាច់ជ្រូក"_s, u"Pork rice plate"_s, u"សាច់អាំង ស៊ុតดาว ទឹកត្រីផ្អែម"_s,
                    u"Grilled pork, fried egg, sweet fish sauce"_s, 2.25 },
                { u"pork_soup"_s, u"ស៊ុបសាច់ជ្រូក"_s, u"Clear pork soup"_s, u"ឆ្អឹងជំនីរ ល្ពៅ"_s, u"Ribs and gourd"_s, 2.0 },
            },
            8, 21, 900),
        Kitchen(u"kampot_grill"_s, u"phnom_penh"_s, u"កាពិក្រសាំងអាំង"_s, u"Kampot pepper grill"_s, u"បឹងកេងកង ១"_s,
            u"BKK1"_s, 11.5557, 104.9235, 28, 0.5, 4.9,
            {
                { u"beef_pepper"_s, u"សាច់គោអាំងម្រេចកំពត"_s, u"Kampot-pepper beef"_s, u"ម្រេចចាស់ ២៥ក្រាម"_s,
                    u"Aged Kampot pepper, 25g"_s, 5.5 },
                { u"crab"_s, u"ក្តាមឆាម្រេចកំពត"_s, u"Kampot-pepper crab"_s, u"ក្តាមស្រស់ឆ្នេរខេត្តកំពត"_s,
                    u"Coastal crab, Kampot pepper"_s, 7.0 },
            },
            8, 21, 180),
        Kitchen(u"angkor_khmer"_s, u"siem_reap"_s, u"ម្ហូបខ្មែរអង្គរ"_s, u"Angkor Khmer kitchen"_s, u"ផ្សារចាស់"_s,
            u"Old Market"_s, 13.354, 103.855, 20, 0.4, 4.8,
            {
                { u"amok"_s, u"អាម៉ុកត្រី"_s, u"Fish amok"_s, u"ស្លឹកគ្រៃ ស្លឹកក្រូចសណ្ដាយ ចំហុយក្នុងស្លឹកចេក"_s,
                    u"Lemongrass, kaffir, steamed in banana leaf"_s, 4.25 },
                { u"sr_nbc"_s, u"នំបញ្ចុកសម្លរខ្មែរ"_s, u"Nom banh chok, Khmer curry"_s, u"រូបមន្តសៀមរាប ប្រហិតស្រស់"_s,
                    u"Siem Reap-style noodles"_s, 2.75 },
                { u"kari"_s, u"មាន់ខ្វៃអង្គរ"_s, u"Angkor roasted chicken"_s, u"ក្រអូបខ្ទិះ ម្ទេសដី"_s,
                    u"Coconut, ground chilli"_s, 4.0 },
            },
            8, 21, 180),
        Kitchen(u"old_market_cafe"_s, u"siem_reap"_s, u"កាហ្វេផ្សារចាស់"_s, u"Old Market coffee"_s, u"ផ្សាររាត្រី"_s,
            u"Night market"_s, 13.3535, 103.8542, 15, 0.35, 4.6,
            {
                { u"ice_coffee"_s, u"កាហ្វេទឹកកកទឹកដោះគោ"_s, u"Iced milk coffee"_s, u"គ្រាប់រតនគិរី"_s, u"Ratanakiri beans"_s,
                    1.5 },
                { u"num_paen"_s, u"នំប៉័ងទួរគី"_s, u"Khmer baguette"_s, u"សាច់ក្រក ទឹកស៊ីអ៊ីវផ្អែម"_s, u"Pâté, sweet soy"_s, 1.75 },
            },
            8, 21, 720),
    };
    // A reference to the static, so callers do not copy the list.
    return table;
}

// A linear search over five entries. The first kitchen with a matching id wins. The pointer
// targets the static table, so it never dangles.
const Kitchen *Catalog::kitchenById(const QString &id)
{
    for (const Kitchen &kitchen : kitchens()) {
        if (kitchen.id() == id)
            return &kitchen;
    }
    // Ids that are not kitchens, such as a business listing's, end here.
    return nullptr;
}

Scheduler::TaskId Catalog::load(
    Scheduler &scheduler, QObject *context, std::function<void(const QList<Kitchen> &)> done)
{
    // done is moved into the task. The table is read when the task runs, not when load is called.
    return scheduler.after(loadDelay, context, [done = std::move(done)] { done(kitchens()); });
}
